"""What each activity screen says when it opens, in English and Hindi.

One entry a kind of screen; the scene generators put the clips of an entry on their screens
(scenelib.instruction), tools/audio/gen_voice.py --only instructions says them. Short, one
thing to do, in words a three-year-old knows.
"""

INSTRUCTIONS = {
    "choose_class": ("Tap your class.",
                     "अपनी कक्षा को छुओ।"),
    "choose_game": ("Tap a picture to choose a game.",
                    "खेल चुनने के लिए एक तस्वीर को छुओ।"),
    "trace_menu": ("Tap what you want to trace.",
                   "जो लिखना है, उसे छुओ।"),
    "trace": ("Follow the lines with your finger. Start at the green dot.",
              "उंगली से रेखा पर चलो। हरे बिंदु से शुरू करो।"),
    "quiz": ("Listen to the question, then tap the right answer.",
             "सवाल सुनो, फिर सही जवाब को छुओ।"),
    "memory": ("Find the pairs. Tap two cards to turn them over.",
               "जोड़े ढूँढो। दो कार्ड छूकर पलटो।"),
    "puzzle": ("Tap a piece to turn it the right way up.",
               "टुकड़े को छूकर सीधा घुमाओ।"),
    "match_three": ("Swap two pictures next to each other to make a line of three.",
                    "पास की दो तस्वीरें बदलो, और तीन की लाइन बनाओ।"),
    "pairs": ("Tap a card on the left, then its partner on the right.",
              "बाईं ओर एक कार्ड छुओ, फिर दाईं ओर उसकी जोड़ी।"),
    "shadows": ("Draw a line from each picture to its shadow.",
                "हर तस्वीर से उसकी परछाईं तक रेखा खींचो।"),
    "ar": ("Tap an animal, then show a card to the camera.",
           "एक जानवर को छुओ, फिर कैमरे को एक कार्ड दिखाओ।"),
    "who_is_playing": ("Who is playing? Tap your picture.",
                       "कौन खेल रहा है? अपनी तस्वीर को छुओ।"),
}

LANGUAGES = ("en", "hi")

# What a panel says each time it is shown (scenelib.spoken_line puts the clips on it): the panel's
# news and the button to tap, named by its colour, since the child cannot read the buttons.
PANEL_LINES = {
    "match_three_continue": ("Great job! Tap the green button for a new board.",
                             "बहुत बढ़िया! नए खेल के लिए हरा बटन छुओ।"),
    "match_three_end": ("Well played! Tap the green button to play again.",
                        "बहुत अच्छा खेला! फिर से खेलने के लिए हरा बटन छुओ।"),
    "puzzle_won": ("Tap the green arrow for the next picture.",
                   "अगली तस्वीर के लिए हरे तीर को छुओ।"),
    "quiz_end": ("Well done! Tap the orange button to play again.",
                 "बहुत बढ़िया! फिर से खेलने के लिए नारंगी बटन छुओ।"),
    # Said by the next-level button, which is there only when another level follows.
    "quiz_next_level": ("Tap the green button for the next level.",
                        "अगले स्तर के लिए हरा बटन छुओ।"),
    "memory_won": ("You found them all! Tap the green button for the next level.",
                   "तुमने सारे जोड़े ढूँढ लिए! अगले स्तर के लिए हरा बटन छुओ।"),
    "puzzle_hint": ("This is the whole picture. Tap the cross to go back.",
                    "यह पूरी तस्वीर है। वापस जाने के लिए क्रॉस को छुओ।"),
}


def clip(key, language):
    """The clip's path under content/."""
    if key not in INSTRUCTIONS:
        raise KeyError("no instruction %r (tools/audio/instructions.py)" % key)
    if language not in LANGUAGES:
        raise KeyError("no language %r" % language)
    return "audio/voice/instructions/%s/%s.ogg" % (language, key)


def panel_clip(key, language):
    """The clip's path under content/ for a line of PANEL_LINES."""
    if key not in PANEL_LINES:
        raise KeyError("no panel line %r (tools/audio/instructions.py)" % key)
    if language not in LANGUAGES:
        raise KeyError("no language %r" % language)
    return "audio/voice/panels/%s/%s.ogg" % (language, key)


# Words of the text-only matching boards, said when a button showing them is tapped
# (content/audio/voice/words/<language>/<key>.ogg): key -> text.
WORDS = {
    "en": {"cat": "cat", "meow": "meow", "dog": "dog", "woof": "woof", "cow": "cow", "moo": "moo",
           "duck": "duck", "quack": "quack", "sheep": "sheep", "baa": "baa", "lion": "lion", "roar": "roar"},
    "hi": {"a": "अ", "anaar": "अनार", "aa": "आ", "aam": "आम", "i": "इ", "imli": "इमली", "u": "उ",
           "ullu": "उल्लू", "ka": "क", "kamal": "कमल", "gha": "घ", "ghar": "घर"},
}


def word_clip(language, key):
    """The clip's path under content/ for a word of WORDS."""
    if key not in WORDS.get(language, {}):
        raise KeyError("no word %r in %r (tools/audio/instructions.py)" % (key, language))
    return "audio/voice/words/%s/%s.ogg" % (language, key)
