"""The printed picture cards of the AR scenes: which marker, model and picture each card has.

Marker numbers are ArUco 4x4 (dictionary of 50) ids; every card has its own, so one printed
sheet serves all three scenes.
"""

# scene: (title, what the child taps in the note, accent colour)
SCENES = {
    "NurseryAR": ("3D animals", "an animal", "#FF8FC7"),
    "LKGAR": ("Fruit and wheels", "a fruit or a car", "#7BD389"),
    "UKGAR": ("Shapes and planets", "a shape or a planet", "#4FB3FF"),
}

CARDS = [
    {"scene": "NurseryAR", "label": "Duck", "model": "duck", "marker": 0, "picture": "cards/Animals/duck.png"},
    {"scene": "NurseryAR", "label": "Pig", "model": "pig", "marker": 1, "picture": "cards/Animals/pig.png"},
    {"scene": "NurseryAR", "label": "Elephant", "model": "elephant", "marker": 2,
     "picture": "cards/Animals/elephant.png"},
    {"scene": "NurseryAR", "label": "Frog", "model": "frog", "marker": 3, "picture": "cards/Animals/frog.png"},
    {"scene": "LKGAR", "label": "Apple", "model": "apple", "marker": 10, "picture": "cards/Fruits/apple.png"},
    {"scene": "LKGAR", "label": "Orange", "model": "orange", "marker": 11, "picture": "cards/Fruits/orange.png"},
    {"scene": "LKGAR", "label": "Car", "model": "car", "marker": 12, "picture": "cards/Vehicles/car.png"},
    {"scene": "LKGAR", "label": "Bus", "model": "bus", "marker": 13, "picture": "cards/Vehicles/bus.png"},
    {"scene": "UKGAR", "label": "Cube", "model": "cube", "marker": 20, "picture": None},
    {"scene": "UKGAR", "label": "Pyramid", "model": "pyramid", "marker": 21, "picture": None},
    {"scene": "UKGAR", "label": "Earth", "model": "earth", "marker": 22, "picture": None},
    {"scene": "UKGAR", "label": "Saturn", "model": "saturn", "marker": 23, "picture": None},
]
