"""The puzzle pictures, shared by the picture, voice and scene tools (no Pillow needed here).

Each entry: the name shown to (and said to) the child on a win, which is also the file name; the
emoji that is the picture's subject; the scene it stands in; the picture size. The first five are
the 2 x 3 levels and must stay first (3:2 pictures); all later ones are 3 x 3 levels (square).
"""
WIDE = (900, 600)
SQUARE = (720, 720)

PICTURES = [
    ("Elephant", "🐘", "meadow", WIDE),
    ("Bus", "🚌", "road", WIDE),
    ("Train", "🚂", "rails", WIDE),
    ("Fish", "🐠", "sea", WIDE),
    ("Tractor", "🚜", "field", WIDE),
    ("Apple", "🍎", "table", SQUARE),
    ("Lion", "🦁", "meadow", SQUARE),
    ("Rocket", "🚀", "space", SQUARE),
    ("Sunflower", "🌻", "garden", SQUARE),
    ("Duck", "🦆", "pond", SQUARE),
    ("Cat", "🐱", "room", SQUARE),
    ("Strawberry", "🍓", "table", SQUARE),
    ("Giraffe", "🦒", "meadow", SQUARE),
    ("House", "🏠", "garden", SQUARE),
    ("Aeroplane", "✈️", "sky", SQUARE),
    ("Banana", "🍌", "table", SQUARE),
    ("Car", "🚗", "road", SQUARE),
]
