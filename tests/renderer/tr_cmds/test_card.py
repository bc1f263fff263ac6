"""The 2D test card as Pillow draws it, apart from the renderer.

test_card.py FILE [WIDTH HEIGHT]   writes the card, on black, as rows of RGBA bytes from the top

The card fills the top left 320 by 240 pixels.
"""

import sys
from pathlib import Path

from PIL import Image, ImageDraw

RED, GREEN, BLUE, WHITE = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)
ORANGE, VIOLET = (255, 128, 0), (160, 60, 220)
SIZE = (320, 240)
# The materials that the card is drawn with.
MATERIALS = Path(__file__).with_name("test_card.shader")

# The corners of the five-sided polygon, which is drawn as a fan from the first.
HOUSE = ((190, 80), (230, 100), (230, 140), (150, 140), (150, 100))
# Where each indexed rectangle of 80 by 60 is placed.
RECTANGLES = ((10, 160), (110, 160))


def quarters():
    """The card's texture: red and green above blue and white."""
    image = Image.new("RGBA", (2, 2))
    image.putdata([RED + (255,), GREEN + (255,), BLUE + (255,), WHITE + (255,)])
    return image


def box(left, top, width, height):
    """Pillow's rectangles include their last row and column."""
    return left, top, left + width - 1, top + height - 1


def fill_mask(corners, size, detail=9):
    """The pixels whose centres lie inside the polygon.

    Pillow fills every pixel that an edge touches, so the polygon is drawn this many times as large, and each pixel
    takes the finer pixel at its centre.
    """
    mask = Image.new("L", (size[0] * detail, size[1] * detail))
    ImageDraw.Draw(mask).polygon([(x * detail - 0.5, y * detail - 0.5) for x, y in corners], 255)
    return mask.resize(size, Image.NEAREST)


def card(size=SIZE, gradient=True):
    """The card on a black window of this size; without `gradient` the card lacks its fading rectangle."""
    window = Image.new("RGBA", size, (0, 0, 0, 255))
    window.paste(card_alone(gradient), (0, 0))
    return window


def card_alone(gradient):
    image = Image.new("RGBA", SIZE, (0, 0, 0, 255))
    draw = ImageDraw.Draw(image)
    texture = quarters()

    # What the scissor leaves of a red picture over the whole card.
    draw.rectangle(box(10, 10, 40, 30), RED)

    image.paste(texture.resize((80, 40), Image.NEAREST), (60, 10))
    # An 80 by 80 picture at (150, 0), cut to the region from (160, 10) to (210, 50).
    image.paste(texture.resize((80, 80), Image.NEAREST).crop((10, 10, 60, 50)), (160, 10))
    # 60 by 20 around (260, 40), turned by 90 degrees: its top left corner ends at the bottom left.
    image.paste(texture.resize((60, 20), Image.NEAREST).transpose(Image.ROTATE_90), (250, 10))

    if gradient:
        # White at the top edge, blue at the bottom one, as each row's centre sees it.
        for row in range(64):
            fraction = (row + 0.5) / 64
            color = tuple(round(255 + (to - 255) * fraction) for to in BLUE)
            draw.line(((10, 80 + row), (109, 80 + row)), color)

    # Half-transparent green.
    layer = Image.new("RGBA", SIZE, (0, 0, 0, 0))
    ImageDraw.Draw(layer).rectangle(box(90, 100, 40, 20), (0, 255, 0, 127))
    image = Image.alpha_composite(image, layer)
    draw = ImageDraw.Draw(image)

    image.paste(ORANGE, mask=fill_mask(HOUSE, SIZE))
    for left, top in RECTANGLES:
        draw.rectangle(box(left, top, 80, 60), VIOLET)
    return image


if __name__ == "__main__":
    size = (int(sys.argv[2]), int(sys.argv[3])) if len(sys.argv) > 3 else SIZE
    Path(sys.argv[1]).write_bytes(card(size).tobytes())
