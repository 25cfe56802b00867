"""The quiz content: every game, level and question of the four quiz scenes.

Each question is a dict:
    id       file name of its clip (unique within its set), and of its picture unless pic_id names a
             picture that several questions share
    text     what the question shows
    say      what its clip says
    pic      what its picture shows: ("one", emoji...) a single tile, ("count", emoji, n) n copies,
             ("add", emoji, a, b) a + b copies with a plus sign between, ("dark", emoji) the emoji
             with its white parts turned black (the black sheep), ("on", emoji, small) a small
             emoji drawn on a big one (drops of dew on a leaf)
    options  answer texts; the right one first (the generator mixes them). Exactly one may fit:
             a wrong answer is a word that neither rhymes nor makes sense in the line (not
             "pumpkin pie" for "pumpkin eater"), and each answer is spoken too
Distractors are chosen by hand or from fixed pools with a seeded generator, so a rerun writes the
same files.
"""

import random

# GameCategory / GameType values as stored in the data files.
ALPHABETS, HINDI, NUMBERS = 0, 1, 2
MATCHING_GAME, QUIZ_GAME = 0, 1

# ------------------------------------------------------------------------------ English alphabet
ENGLISH_WORDS = [
    ("A", "Apple", "🍎"), ("B", "Ball", "⚽"), ("C", "Cat", "🐱"), ("D", "Dog", "🐶"),
    ("E", "Elephant", "🐘"), ("F", "Fish", "🐟"), ("G", "Grapes", "🍇"), ("H", "House", "🏠"),
    ("I", "Ice cream", "🍦"), ("J", "Juice", "🧃"), ("K", "Kite", "🪁"), ("L", "Lion", "🦁"),
    ("M", "Monkey", "🐒"), ("N", "Nest", "🪺"), ("O", "Owl", "🦉"), ("P", "Parrot", "🦜"),
    ("Q", "Queen", "👸"), ("R", "Rabbit", "🐰"), ("S", "Sun", "🌞"), ("T", "Tiger", "🐯"),
    ("U", "Umbrella", "☔"), ("V", "Violin", "🎻"), ("W", "Watch", "⌚"), ("X", "X-ray", "🩻"),
    ("Y", "Yo-yo", "🪀"), ("Z", "Zebra", "🦓"),
]
ENGLISH_LEVELS = ["ABCDEFG", "HIJKLMN", "OPQRST", "UVWXYZ"]


def english(rng):
    by_letter = {l: (w, e) for l, w, e in ENGLISH_WORDS}
    letters = [l for l, _, _ in ENGLISH_WORDS]
    first, big_small = [], []
    for li, group in enumerate(ENGLISH_LEVELS):
        n_opts = 3 if li == 0 else 4
        qa, qb = [], []
        for l in group:
            word, emo = by_letter[l]
            others = rng.sample([x for x in letters if x != l], n_opts - 1)
            pic_id = word.lower().replace(" ", "_").replace("-", "")
            qa.append(dict(id="first_" + l, pic_id=pic_id, text=word, say="%s. Which letter does %s start with?" % (word, word.lower()),
                           pic=("one", emo), options=[l] + others))
            others = rng.sample([x.lower() for x in letters if x != l], n_opts - 1)
            qb.append(dict(id="small_" + l, pic_id=pic_id, text=l, say="Big %s, for %s. Find small %s." % (l, word.lower(), l.lower()),
                           pic=("one", emo), options=[l.lower()] + others))
        first.append(qa)
        big_small.append(qb)
    return [
        dict(title="First letter", category=ALPHABETS, gameType=QUIZ_GAME, levels=first),
        dict(title="Big and small letters", category=ALPHABETS, gameType=MATCHING_GAME, levels=big_small),
    ]


# ------------------------------------------------------------------------------ Hindi letters
HINDI_VOWELS = [
    ("अ", "अनानास", "🍍", "ananas"), ("आ", "आम", "🥭", "aam"), ("इ", "इंजन", "🚂", "injan"),
    ("ई", "ईंट", "🧱", "eent"), ("उ", "उल्लू", "🦉", "ullu"), ("ऊ", "ऊन", "🧶", "oon"),
    ("ए", "एंबुलेंस", "🚑", "ambulance"), ("ऐ", "ऐनक", "👓", "ainak"), ("ओ", "ओस", ("on", "🌿", "💧"), "os"),
    ("औ", "औरत", "👩", "aurat"),
]
HINDI_CONSONANTS = [
    ("क", "कछुआ", "🐢", "kachhua"), ("ख", "खरगोश", "🐇", "khargosh"), ("ग", "गाय", "🐄", "gaay"),
    ("घ", "घड़ी", "⌚", "ghadi"), ("च", "चम्मच", "🥄", "chammach"), ("छ", "छाता", "☔", "chhaata"),
    ("ज", "जहाज़", "🚢", "jahaaz"), ("झ", "झंडा", "🚩", "jhanda"), ("ट", "टमाटर", "🍅", "tamaatar"),
    ("ड", "डिब्बा", "📦", "dibba"), ("ढ", "ढोल", "🪘", "dhol"), ("त", "तरबूज़", "🍉", "tarbooz"),
    ("द", "दाँत", "🦷", "daant"), ("ध", "धनुष", "🏹", "dhanush"), ("न", "नाव", "⛵", "naav"),
    ("प", "पतंग", "🪁", "patang"), ("फ", "फूल", "🌸", "phool"), ("ब", "बतख़", "🦆", "batakh"),
    ("भ", "भालू", "🐻", "bhaalu"), ("म", "मछली", "🐟", "machhli"), ("र", "रस्सी", "🪢", "rassi"),
    ("ल", "लड़का", "👦", "ladka"), ("व", "वायलिन", "🎻", "violin"), ("श", "शेर", "🦁", "sher"),
    ("स", "सेब", "🍎", "seb"), ("ह", "हाथी", "🐘", "haathi"),
]
HINDI_NUMBERS = ["एक", "दो", "तीन", "चार", "पाँच", "छह", "सात", "आठ", "नौ", "दस"]
# (how many ... ?, emoji, file stem)
HINDI_COUNT_THINGS = [
    ("कितने सेब?", "🍎", "seb"), ("कितने आम?", "🥭", "aam"), ("कितने फूल?", "🌼", "phool"),
    ("कितने गुब्बारे?", "🎈", "gubbare"), ("कितने तारे?", "⭐", "taare"), ("कितने केले?", "🍌", "kele"),
    ("कितनी मछलियाँ?", "🐟", "machhliyan"), ("कितनी पतंगें?", "🪁", "patangen"),
    ("कितनी बतखें?", "🦆", "batakhen"), ("कितनी गाड़ियाँ?", "🚗", "gaadiyan"),
]


def hindi(rng):
    def letter_level(items, pool, n_opts):
        qs = []
        for letter, word, emo, stem in items:
            others = rng.sample([x for x in pool if x != letter], n_opts - 1)
            qs.append(dict(id="letter_" + stem, text=word, say="%s। %s किस अक्षर से शुरू होता है?" % (word, word),
                           pic=emo if isinstance(emo, tuple) else ("one", emo), options=[letter] + others))
        return qs

    vowels = [v[0] for v in HINDI_VOWELS]
    consonants = [c[0] for c in HINDI_CONSONANTS]
    letters = [
        letter_level(HINDI_VOWELS[:5], vowels, 3),
        letter_level(HINDI_VOWELS[5:], vowels, 4),
        letter_level(HINDI_CONSONANTS[:9], consonants, 4),
        letter_level(HINDI_CONSONANTS[9:18], consonants, 4),
        letter_level(HINDI_CONSONANTS[18:], consonants, 4),
    ]
    counting = []
    things = list(HINDI_COUNT_THINGS)
    for li, numbers in enumerate([[1, 2, 3, 4, 5], [6, 7, 8, 9, 10]]):
        order = numbers[:]
        rng.shuffle(order)
        qs = []
        for i, n in enumerate(order):
            text, emo, stem = things[(li * 5 + i) % len(things)]
            near = [m for m in range(max(1, n - 3), min(10, n + 3) + 1) if m != n]
            others = rng.sample(near, 2 if li == 0 else 3)
            qs.append(dict(id="count_%s_%d" % (stem, n), text=text, say=text.replace("?", " हैं?"),
                           pic=("count", emo, n), options=[HINDI_NUMBERS[n - 1]] + [HINDI_NUMBERS[m - 1] for m in others]))
        counting.append(qs)
    return [
        dict(title="Akshar", category=HINDI, gameType=QUIZ_GAME, levels=letters),
        dict(title="Ginti", category=HINDI, gameType=MATCHING_GAME, levels=counting),
    ]


# ------------------------------------------------------------------------------ Numbers
NUMBER_WORDS = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"]
COUNT_THINGS = [
    ("apples", "🍎"), ("balloons", "🎈"), ("stars", "⭐"), ("ducks", "🦆"), ("cars", "🚗"),
    ("fish", "🐟"), ("flowers", "🌼"), ("bananas", "🍌"), ("cupcakes", "🧁"), ("butterflies", "🦋"),
    ("strawberries", "🍓"), ("balls", "⚽"), ("teddy bears", "🧸"), ("kites", "🪁"),
]


def numbers(rng):
    def near_options(n, count, lo=1, hi=10):
        pool = [m for m in range(max(lo, n - 3), min(hi, n + 3) + 1) if m != n]
        return rng.sample(pool, count)

    things = COUNT_THINGS[:]
    rng.shuffle(things)
    t = iter(things * 3)
    count_levels = []
    for li, (values, n_opts) in enumerate([([1, 2, 3, 4, 5], 3), ([6, 7, 8, 9, 10], 4), (None, 4)]):
        if values is None:
            values = rng.sample(range(1, 11), 8)
        else:
            values = values[:]
            rng.shuffle(values)
        qs = []
        for n in values:
            name, emo = next(t)
            qs.append(dict(id="count_%s_%d" % (name.replace(" ", "_"), n), text="How many %s?" % name,
                           say="How many %s can you count?" % name, pic=("count", emo, n),
                           options=[str(n)] + [str(m) for m in near_options(n, n_opts - 1)]))
        count_levels.append(qs)

    add_levels = []
    sums = [
        ([(1, 1), (2, 1), (1, 3), (2, 2), (3, 2), (4, 1)], 3),
        ([(3, 3), (4, 2), (5, 2), (4, 4), (6, 3), (5, 5)], 4),
    ]
    add_things = [("apples", "🍎"), ("stars", "⭐"), ("balloons", "🎈"), ("ducks", "🦆"), ("flowers", "🌼"),
                  ("fish", "🐟")]
    for li, (pairs, n_opts) in enumerate(sums):
        qs = []
        for i, (a, b) in enumerate(pairs):
            name, emo = add_things[(i + li) % len(add_things)]
            s = a + b
            qs.append(dict(id="add_%d_%d" % (a, b), text="%d + %d = ?" % (a, b),
                           say="%s %s and %s more. How many in all?" % (NUMBER_WORDS[a].capitalize(), name,
                                                                       NUMBER_WORDS[b]),
                           pic=("add", emo, a, b), options=[str(s)] + [str(m) for m in near_options(s, n_opts - 1)]))
        add_levels.append(qs)
    return [
        dict(title="How many?", category=NUMBERS, gameType=QUIZ_GAME, levels=count_levels),
        dict(title="Add them up", category=NUMBERS, gameType=MATCHING_GAME, levels=add_levels),
    ]


# ------------------------------------------------------------------------------ Rhymes
# (id, shown line with a blank, spoken line, picture emoji, right word, two or three other words that
# do not rhyme with it)
RHYME_LINES = [
    [
        ("humpty", "Humpty Dumpty sat on a wall,\nHumpty Dumpty had a great ___", "Humpty Dumpty sat on a wall. Humpty Dumpty had a great",
         ("🥚",), "fall", ["blue", "sing"]),
        ("hickory", "Hickory, dickory, dock,\nthe mouse ran up the ___", "Hickory, dickory, dock. The mouse ran up the",
         ("🐭", "🕰️"), "clock", ["soft", "sing"]),
        ("twinkle", "Twinkle, twinkle, little star,\nhow I wonder what you ___", "Twinkle, twinkle, little star. How I wonder what you",
         ("⭐",), "are", ["cat", "egg"]),
        ("rain", "Rain, rain, go away,\ncome again another ___", "Rain, rain, go away. Come again another",
         ("🌧️",), "day", ["jump", "soft"]),
        ("buckle", "One, two, buckle my shoe,\nthree, four, knock at the ___", "One, two, buckle my shoe. Three, four, knock at the",
         ("🚪",), "door", ["sing", "blue"]),
        ("diddle", "Hey diddle diddle,\nthe cat and the ___", "Hey diddle diddle, the cat and the",
         ("🐱", "🎻"), "fiddle", ["jump", "soft"]),
        ("jack_hill", "Jack and Jill\nwent up the ___", "Jack and Jill went up the",
         ("⛰️", "🪣"), "hill", ["blue", "sing"]),
    ],
    [
        ("nimble", "Jack be nimble, Jack be quick,\nJack jump over the candle___", "Jack be nimble, Jack be quick. Jack jump over the candle",
         ("🕯️",), "stick", ["sing", "blue", "soft"]),
        ("baa", "Baa, baa, black sheep, have you any wool?\nYes sir, yes sir, three bags ___", "Baa, baa, black sheep, have you any wool? Yes sir, yes sir, three bags",
         ("dark", "🐑"), "full", ["jump", "egg", "sing"]),
        ("dingdong", "Ding, dong, bell,\npussy's in the ___", "Ding, dong, bell. Pussy's in the",
         ("🔔", "🐱"), "well", ["jump", "sing", "blue"]),
        ("pussycat", "Pussy cat, pussy cat, where have you been?\nI've been to London to visit the ___", "Pussy cat, pussy cat, where have you been? I've been to London to visit the",
         ("🐱", "👸"), "Queen", ["jump", "blue", "soft"]),
        ("teddy", "Teddy bear, teddy bear, turn around,\nteddy bear, teddy bear, touch the ___", "Teddy bear, teddy bear, turn around. Teddy bear, teddy bear, touch the",
         ("🧸",), "ground", ["sing", "blue", "soft"]),
        ("incy", "Incy Wincy spider climbed up the water spout,\ndown came the rain and washed the spider ___", "Incy Wincy spider climbed up the water spout. Down came the rain and washed the spider",
         ("🕷️", "🌧️"), "out", ["cat", "blue", "cup"]),
        ("bopeep", "Little Bo-Peep\nhas lost her ___", "Little Bo-Peep has lost her",
         ("🐑",), "sheep", ["jump", "blue", "sing"]),
    ],
    [
        ("kingcole", "Old King Cole\nwas a merry old ___", "Old King Cole was a merry old",
         ("👑",), "soul", ["jump", "sing", "blue"]),
        ("starlight", "Star light, star bright,\nfirst star I see to___", "Star light, star bright, first star I see to",
         ("⭐", "🌙"), "night", ["cake", "sock", "blue"]),
        ("row", "Row, row, row your boat gently down the stream,\nmerrily, merrily, merrily, merrily, life is but a ___", "Row, row, row your boat gently down the stream. Merrily, merrily, merrily, merrily, life is but a",
         ("🚣",), "dream", ["sock", "jump", "blue"]),
        ("teapot", "I'm a little teapot, short and stout,\nhere is my handle, here is my ___", "I'm a little teapot, short and stout. Here is my handle, here is my",
         ("🫖",), "spout", ["sing", "blue", "jump"]),
        ("diamond", "Up above the world so high,\nlike a diamond in the ___", "Up above the world so high, like a diamond in the",
         ("💎",), "sky", ["jump", "soft", "sing"]),
        ("horner", "Little Jack Horner\nsat in the ___", "Little Jack Horner sat in the",
         ("🥧",), "corner", ["blue", "sing", "jump"]),
        # A spider and a girl: every emoji of a pumpkin is a carved lantern, so Peter gave way.
        ("muffet", "Little Miss Muffet sat on a tuffet, eating her curds and whey,\nalong came a spider and frightened Miss Muffet ___",
         "Little Miss Muffet sat on a tuffet, eating her curds and whey. Along came a spider and frightened Miss Muffet",
         ("👧", "🕷️"), "away", ["cup", "blue", "sing"]),
        ("fiveducks", "Five little ducks went out one day,\nover the hill and far ___", "Five little ducks went out one day, over the hill and far",
         ("🦆",), "away", ["cat", "sing", "blue"]),
    ],
]

# Pairs for "which word rhymes with ...": (word, emoji, rhyming word). Each is its own rhyme
# family, so any word of another pair is a safe wrong answer.
RHYME_PAIRS = [
    [("cat", "🐱", "hat"), ("dog", "🐶", "frog"), ("sun", "🌞", "bun"), ("star", "⭐", "car"), ("bee", "🐝", "tree"),
     ("mouse", "🐭", "house")],
    [("goat", "🐐", "boat"), ("fish", "🐟", "dish"), ("snake", "🐍", "cake"), ("bear", "🐻", "chair"),
     ("moon", "🌙", "spoon"), ("king", "👑", "ring")],
    [("fox", "🦊", "box"), ("bell", "🔔", "shell"), ("clock", "⏰", "sock"), ("hen", "🐔", "ten"), ("bed", "🛏️", "red"),
     ("ship", "🚢", "lip")],
]


def rhymes(rng):
    finish = []
    for li, lines in enumerate(RHYME_LINES):
        qs = []
        for rid, text, said, emos, right, others in lines:
            n_opts = 3 if li == 0 else 4
            qs.append(dict(id="line_" + rid, text=text, say=said + "... what? Find the word that rhymes.",
                           pic=emos if emos[0] in ("dark", "on") else ("one",) + tuple(emos),
                           options=[right] + others[:n_opts - 1]))
        finish.append(qs)
    words = []
    all_rhymes = [p[2] for level in RHYME_PAIRS for p in level] + [p[0] for level in RHYME_PAIRS for p in level]
    for li, pairs in enumerate(RHYME_PAIRS):
        qs = []
        n_opts = 3 if li == 0 else 4
        for word, emo, right in pairs:
            family = {word, right}
            others = rng.sample(sorted(w for w in all_rhymes if w not in family), n_opts - 1)
            qs.append(dict(id="pair_" + word, text=word, say="%s. Which word rhymes with %s?" % (word.capitalize(), word),
                           pic=("one", emo), options=[right] + others))
        words.append(qs)
    return [
        dict(title="Finish the rhyme", category=ALPHABETS, gameType=QUIZ_GAME, levels=finish),
        dict(title="Rhyming words", category=ALPHABETS, gameType=MATCHING_GAME, levels=words),
    ]


# set name -> (builder, espeak voice)
SETS = {
    "english": (english, ["-v", "en-us+f3", "-s", "130", "-p", "55", "-a", "120"]),
    "hindi": (hindi, ["-v", "hi+f3", "-s", "125", "-p", "55", "-a", "120"]),
    "numbers": (numbers, ["-v", "en-us+f3", "-s", "130", "-p", "55", "-a", "120"]),
    "rhymes": (rhymes, ["-v", "en-us+f3", "-s", "135", "-p", "58", "-a", "120"]),
}


def build(name):
    builder, voice = SETS[name]
    rng = random.Random("slate-quiz-" + name)
    games = builder(rng)
    # Mix the options so the right answer is not always first in the file (the game mixes the
    # buttons again at run time).
    for g in games:
        for level in g["levels"]:
            for q in level:
                right = q["options"][0]
                opts = q["options"][:]
                rng.shuffle(opts)
                q["options"] = opts
                q["correct"] = opts.index(right)
    return games, voice
