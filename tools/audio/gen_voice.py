#!/usr/bin/python3
"""Spoken clips: letter names, numbers 0-100, short praise lines and tracing hints.

Recipe: espeak-ng (en-us+f3, a friendly female voice) -> sox trims the silence
at both ends, resamples to 22.05 kHz mono, normalises to -1 dBFS and puts 5 ms
fades on both ends so no clip starts or stops with a click -> Vorbis.

Instructions (tools/audio/instructions.py) are said a little slower, in English and in Hindi
(espeak-ng's hi voice with the same female variant), so both sound like the same grown-up.

Hindi trace items (audio/voice/hindi/NN.ogg, NN the item's place in the Hindi group): the same
recipe with the Hindi voice of the quizzes; a letter says itself, a numeral its number word.

The words of the text-only matching boards (instructions.WORDS) and the panels' lines
(instructions.PANEL_LINES) are said in the same voices.

Usage: tools/audio/gen_voice.py [--only letters|numbers|praise|hints|instructions|hindi|words|panels]
"""
import argparse
import os
import string
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tracing"))
import hindi_items  # noqa: E402

import audiolib as A
import instructions as I

VOICE = ["-v", "en-us+f3", "-s", "130", "-p", "55", "-a", "120"]
# Praise is said a little faster and higher so it sounds pleased, not read out.
PRAISE_VOICE = ["-v", "en-us+f3", "-s", "145", "-p", "68", "-a", "120"]

PRAISE = {
    "well_done": "Well done!",
    "great_job": "Great job!",
    "super": "Super!",
    "you_did_it": "You did it!",
    "excellent": "Excellent!",
    "wonderful": "Wonderful!",
}

# Said after a lifted finger, a slide off the stroke or a start in the wrong place: calm and
# a little slower than the names, so it reads as help, not as a telling-off.
HINT_VOICE = ["-v", "en-us+f3", "-s", "120", "-p", "52", "-a", "100"]
HINTS = {
    "start_at_green_dot": "Start at the green dot.",
    # After the second miss of one stroke: where to start and which way the stroke goes.
    "start_then_down": "Start at the green dot, then go down.",
    "start_then_across": "Start at the green dot, then go across.",
    "start_then_round": "Start at the green dot, then go round.",
    "start_then_up": "Start at the green dot, then go up.",
    # A letter written from memory that does not match yet: the model is shown again.
    "look_together": "Let's look at it together.",
    # Writing from memory: the prompt, then the item's own name clip ("Write the capital letter" ... "B").
    "write_capital_letter": "Write the capital letter",
    "write_small_letter": "Write the small letter",
    "write_number": "Write the number",
    "write_this": "Write this one",
}

# The same help for the Hindi letters, in Hindi (voice/hints/hi/).
HINDI_HINTS = {
    "start_then_down": "हरे बिंदु से शुरू करो, फिर नीचे जाओ।",
    "start_then_across": "हरे बिंदु से शुरू करो, फिर दाएँ जाओ।",
    "start_then_round": "हरे बिंदु से शुरू करो, फिर गोल घुमाओ।",
    "start_then_up": "हरे बिंदु से शुरू करो, फिर ऊपर जाओ।",
    "look_together": "आओ, साथ में देखें।",
    "write_this": "यह लिखो",
}


# Slower than the names and calm, like the hints: a child hears what to do once and then does it.
INSTRUCTION_VOICES = {
    "en": ["-v", "en-us+f3", "-s", "125", "-p", "55", "-a", "110"],
    "hi": ["-v", "hi+f3", "-s", "120", "-p", "55", "-a", "110"],
}


def speak(text, dst, voice=VOICE):
    A.speak(text, dst, voice)


def letters():
    for up in string.ascii_uppercase:
        speak(up, os.path.join(A.AUDIO_OUT, "voice", "capital", up + ".ogg"))
        lo = up.lower()
        # espeak reads a lone letter by its name whatever the case, so both
        # sets say "ay", "bee", ... ; the small set still gets its own files
        # because the app looks clips up by the letter it shows.
        speak(lo, os.path.join(A.AUDIO_OUT, "voice", "small", lo + ".ogg"))


def numbers():
    for n in range(101):
        speak(str(n), os.path.join(A.AUDIO_OUT, "voice", "numbers", "%d.ogg" % n))


def praise():
    for name, text in PRAISE.items():
        speak(text, os.path.join(A.AUDIO_OUT, "voice", "praise", name + ".ogg"), PRAISE_VOICE)


def hints():
    for name, text in HINTS.items():
        speak(text, os.path.join(A.AUDIO_OUT, "voice", "hints", name + ".ogg"), HINT_VOICE)
    for name, text in HINDI_HINTS.items():
        speak(text, os.path.join(A.AUDIO_OUT, "voice", "hints", "hi", name + ".ogg"), INSTRUCTION_VOICES["hi"])


def instructions():
    for key, texts in I.INSTRUCTIONS.items():
        for lang, text in zip(I.LANGUAGES, texts):
            speak(text, os.path.join(A.CONTENT_OUT, I.clip(key, lang)), INSTRUCTION_VOICES[lang])


HINDI_VOICE = ["-v", "hi+f3", "-s", "125", "-p", "55", "-a", "120"]
HINDI_NUMBER_WORDS = ["शून्य", "एक", "दो", "तीन", "चार", "पाँच", "छह", "सात", "आठ", "नौ"]


def hindi():
    for i, name in enumerate(hindi_items.NAMES):
        if name in hindi_items.NUMERALS:
            text = HINDI_NUMBER_WORDS[hindi_items.NUMERALS.index(name)]
        else:
            text = name
        speak(text, os.path.join(A.AUDIO_OUT, "voice", "hindi", hindi_items.file_stem(i) + ".ogg"), HINDI_VOICE)


def panels():
    for key, texts in I.PANEL_LINES.items():
        for lang, text in zip(I.LANGUAGES, texts):
            speak(text, os.path.join(A.CONTENT_OUT, I.panel_clip(key, lang)), INSTRUCTION_VOICES[lang])


def words():
    for lang, table in I.WORDS.items():
        for key, text in table.items():
            speak(text, os.path.join(A.CONTENT_OUT, I.word_clip(lang, key)), INSTRUCTION_VOICES[lang])


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--only", choices=["letters", "numbers", "praise", "hints", "instructions", "hindi", "words",
                                           "panels"])
    args = ap.parse_args()
    A.need("espeak-ng", "sox", "soxi")
    jobs = {"letters": letters, "numbers": numbers, "praise": praise, "hints": hints,
            "instructions": instructions, "hindi": hindi, "words": words, "panels": panels}
    for name, fn in jobs.items():
        if args.only in (None, name):
            fn()
            print("voice: %s done" % name)


if __name__ == "__main__":
    main()
