"""The Hindi trace items, in the order of the menu and of the tracing game's group "hindi": the
13 vowels, the 33 consonants क to ह, the conjuncts क्ष त्र ज्ञ (49 letters), then the numerals ० to ९."""

VOWELS = ["अ", "आ", "इ", "ई", "उ", "ऊ", "ऋ", "ए", "ऐ", "ओ", "औ", "अं", "अः"]
CONSONANTS = ["क", "ख", "ग", "घ", "ङ", "च", "छ", "ज", "झ", "ञ", "ट", "ठ", "ड", "ढ", "ण", "त", "थ", "द", "ध",
              "न", "प", "फ", "ब", "भ", "म", "य", "र", "ल", "व", "श", "ष", "स", "ह"]
CONJUNCTS = ["क्ष", "त्र", "ज्ञ"]
LETTERS = VOWELS + CONSONANTS + CONJUNCTS
NUMERALS = [chr(0x0966 + d) for d in range(10)]
NAMES = LETTERS + NUMERALS
assert len(LETTERS) == 49 and len(NUMERALS) == 10


def file_stem(index: int) -> str:
    """A picture or clip name for item `index` (ASCII: file names travel through zips and URLs)."""
    return f"{index:02d}"
