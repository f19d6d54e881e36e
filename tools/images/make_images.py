#!/usr/bin/python3
"""Draws the installer's pictures: every resource image, the window icon and
the slides the local services serve.

    tools/images/make_images.py

Writes res/images/ (the resources, at their ids) and
tools/local_services/slides/ (2x slides, per language). Everything is drawn
from code at four or eight times its size and scaled down, so edges are
smooth at 1x and 2x. Needs Debian's python3-pil and the DejaVu fonts
(fonts-dejavu-core, fonts-dejavu-extra).
"""

import argparse
import io
import math
import os
import random
import struct
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(
    __file__))))
FONTS = "/usr/share/fonts/truetype/dejavu/"
BOLD = FONTS + "DejaVuSans-Bold.ttf"
REGULAR = FONTS + "DejaVuSans.ttf"
LIGHT = FONTS + "DejaVuSans-ExtraLight.ttf"
CONDENSED_BOLD = FONTS + "DejaVuSansCondensed-Bold.ttf"
CONDENSED = FONTS + "DejaVuSansCondensed.ttf"

# The brand's colours.
YELLOW = (255, 204, 0)
AMBER = (255, 150, 20)
INK = (26, 24, 38)
NIGHT_TOP = (22, 18, 64)
NIGHT_BOTTOM = (8, 44, 78)

# Texts of the pictures per language ("en" is every language but Russian).
WORDS = {
    "en": {
        "browser": "Browser",
        "slide": ("Browse without worries",
                  "Zarvex warns you about dangerous sites and downloads"),
        "slides": [
            ("Everything in sync",
             "Bookmarks, passwords and tabs on all your devices"),
            ("Fast on any connection",
             "Turbo mode saves traffic when the network is slow"),
            ("Your new tab, your way",
             "Live wallpapers and the sites you visit most"),
        ],
    },
    "ru": {
        "browser": "Браузер",
        "slide": ("Работайте в сети спокойно",
                  "Zarvex предупредит об опасных сайтах и загрузках"),
        "slides": [
            ("Всё под рукой на любом устройстве",
             "Закладки, пароли и вкладки синхронизируются"),
            ("Быстро даже на медленной сети",
             "Режим Турбо экономит трафик"),
            ("Новая вкладка — как вам удобно",
             "Живые обои и любимые сайты на одном экране"),
        ],
    },
}


def font(path, size):
    return ImageFont.truetype(path, size)


def lerp(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def vertical_gradient(size, top, bottom):
    width, height = size
    strip = Image.new("RGB", (1, height))
    for y in range(height):
        strip.putpixel((0, y), lerp(top, bottom, y / max(1, height - 1)))
    return strip.resize(size)


def diagonal_gradient(size, start, end):
    """From `start` at the top-left corner to `end` at the bottom-right."""
    width, height = size
    ramp = Image.linear_gradient("L").rotate(45, expand=True)
    ramp = ramp.crop((ramp.width // 4, ramp.height // 4,
                      ramp.width * 3 // 4, ramp.height * 3 // 4))
    ramp = ramp.resize(size, Image.BICUBIC)
    return Image.composite(Image.new("RGB", size, end),
                           Image.new("RGB", size, start), ramp)


def glow(canvas, centre, radius, colour, strength):
    """A soft light: a blurred disc of `colour` added over `canvas`."""
    width, height = canvas.size
    mask = Image.new("L", canvas.size, 0)
    x, y = centre
    ImageDraw.Draw(mask).ellipse((x - radius, y - radius, x + radius,
                                  y + radius), fill=int(255 * strength))
    mask = mask.filter(ImageFilter.GaussianBlur(radius * 0.6))
    return Image.composite(Image.new("RGB", canvas.size, colour), canvas, mask)


def grain(image, amount, seed):
    """Faint noise, so that gradients do not band after JPEG compression."""
    random.seed(seed)
    noise = Image.effect_noise(image.size, amount).convert("L")
    noise = Image.merge("RGB", (noise, noise, noise))
    return ImageChops.add(image, noise, scale=1.0, offset=-128)


def downscale(image, size):
    return image.resize(size, Image.LANCZOS)


def rgba_from_alpha(colour, alpha):
    image = Image.new("RGBA", alpha.size, colour + (0,))
    image.putalpha(alpha)
    return image


def solid_alpha_colour(alpha, colour):
    """RGBA of one colour over an alpha mask (no dark fringes)."""
    return rgba_from_alpha(colour, alpha)


# -- the emblem and the logos ------------------------------------------------


def emblem(size):
    """The mark: a yellow disc, shaded amber towards its lower right, with a
    white "Z" cut in. Flat colours keep the PNGs small."""
    k = 8
    big = size * k
    disc = Image.new("L", (big, big), 0)
    ImageDraw.Draw(disc).ellipse((0, 0, big - 1, big - 1), fill=255)
    # The shade: the disc less a disc moved up and left.
    lit = Image.new("L", (big, big), 0)
    ImageDraw.Draw(lit).ellipse((-big * 0.16, -big * 0.16, big * 0.94,
                                 big * 0.94), fill=255)
    colours = Image.new("RGBA", (big, big), AMBER + (255,))
    colours.paste(Image.new("RGBA", (big, big), YELLOW + (255,)), (0, 0), lit)
    # The "Z": two bars joined by a diagonal, in white.
    z = Image.new("L", (big, big), 0)
    d = ImageDraw.Draw(z)
    m = big * 0.27
    bar = big * 0.12
    d.rectangle((m, m, big - m, m + bar), fill=255)
    d.rectangle((m, big - m - bar, big - m, big - m), fill=255)
    d.polygon([(big - m - bar * 1.5, m + bar), (big - m, m + bar),
               (m + bar * 1.5, big - m - bar), (m, big - m - bar)], fill=255)
    colours.paste(Image.new("RGBA", (big, big), (255, 255, 255, 255)), (0, 0),
                  z)
    colours.putalpha(disc)
    return downscale(colours, (size, size))


def text_mask(size, position, text, face):
    mask = Image.new("L", size, 0)
    ImageDraw.Draw(mask).text(position, text, font=face, fill=255,
                              anchor="ls")
    return mask


def logo(scale, dark, language):
    """212 x 38 at 1x: the emblem, "Zarvex" and the word for browser. The
    texts are one solid colour over their alpha, so edges stay clean over
    any background."""
    width, height = 212 * scale, 38 * scale
    k = 4
    size = (width * k, height * k)
    colour = INK if dark else (255, 255, 255)
    canvas = Image.new("RGBA", size, colour + (0,))
    measure = ImageDraw.Draw(canvas)
    name_font = font(BOLD, 25 * scale * k)
    x = 44 * scale * k
    baseline = 28 * scale * k
    name = text_mask(size, (x, baseline), "Zarvex", name_font)
    x += measure.textlength("Zarvex", font=name_font) + 7 * scale * k
    word = WORDS[language]["browser"]
    points = 17
    while True:
        word_font = font(CONDENSED if dark else LIGHT, points * scale * k)
        if x + measure.textlength(word, font=word_font) <= \
                (width - 2 * scale) * k:
            break
        points -= 1
    # The word is lighter than the name by its opacity alone: one colour
    # throughout keeps the file small.
    word_alpha = text_mask(size, (x, baseline), word, word_font)
    word_alpha = word_alpha.point(lambda v: v * (180 if dark else 215) // 255)
    canvas.alpha_composite(rgba_from_alpha(colour, word_alpha))
    canvas.alpha_composite(rgba_from_alpha(colour, name))
    canvas = downscale(canvas, (width, height))
    # The emblem is drawn at its own size, so its edge is as sharp as the
    # texts'.
    canvas.alpha_composite(emblem(34 * scale), (2 * scale, 2 * scale))
    return canvas


# -- the welcome background and the slides -----------------------------------


def welcome_background():
    """728 x 400: night blue with soft lights, under white texts."""
    size = (728, 400)
    k = 2
    big = (size[0] * k, size[1] * k)
    image = diagonal_gradient(big, NIGHT_TOP, NIGHT_BOTTOM)
    image = glow(image, (640 * k, 380 * k), 240 * k, (170, 60, 150), 0.40)
    image = glow(image, (120 * k, 40 * k), 260 * k, (92, 56, 180), 0.45)
    image = glow(image, (420 * k, 150 * k), 170 * k, (40, 110, 190), 0.30)
    image = glow(image, (40 * k, 380 * k), 150 * k, (16, 120, 140), 0.35)
    # Large faint rings give the picture depth.
    rings = Image.new("L", big, 0)
    d = ImageDraw.Draw(rings)
    for cx, cy, r, w, a in ((700, -40, 300, 2, 40), (700, -40, 360, 1, 28),
                            (-60, 470, 260, 2, 34), (-60, 470, 330, 1, 22),
                            (540, 520, 210, 1, 26)):
        d.ellipse(((cx - r) * k, (cy - r) * k, (cx + r) * k, (cy + r) * k),
                  outline=a, width=w * k)
    rings = rings.filter(ImageFilter.GaussianBlur(1.2 * k))
    image = Image.composite(Image.new("RGB", big, (200, 210, 255)), image,
                            rings)
    # Soft floating shapes: rounded squares turned a little, out of focus.
    for cx, cy, r, angle, colour, alpha, blur in (
            (640, 96, 34, 18, (255, 204, 0), 70, 6),
            (96, 170, 22, -12, (140, 120, 255), 80, 4),
            (300, 356, 16, 30, (90, 200, 255), 70, 3),
            (470, 60, 12, 8, (255, 255, 255), 50, 2)):
        shape = Image.new("L", (r * 4 * k, r * 4 * k), 0)
        ImageDraw.Draw(shape).rounded_rectangle(
            (r * k, r * k, r * 3 * k, r * 3 * k), radius=r * k // 2,
            fill=alpha)
        shape = shape.rotate(angle, resample=Image.BICUBIC)
        shape = shape.filter(ImageFilter.GaussianBlur(blur * k))
        layer = Image.new("L", big, 0)
        layer.paste(shape, ((cx - 2 * r) * k, (cy - 2 * r) * k))
        image = Image.composite(Image.new("RGB", big, colour), image, layer)
    # A darker band behind the headline and the options keeps white text
    # legible over the lights.
    shade = Image.new("L", big, 0)
    ImageDraw.Draw(shade).rectangle((0, 170 * k, big[0], 400 * k), fill=60)
    shade = shade.filter(ImageFilter.GaussianBlur(50 * k))
    image = Image.composite(Image.new("RGB", big, (6, 8, 30)), image, shade)
    image = downscale(image, size)
    return grain(image, 3, 1006)


def browser_sketch(width, height, accent, seed, scale):
    """A small drawing of a browser window, its content hinted at."""
    k = 2
    w, h = width * k, height * k
    image = Image.new("RGBA", (w + 40 * k * scale, h + 40 * k * scale),
                      (0, 0, 0, 0))
    o = 20 * k * scale
    shadow = Image.new("L", image.size, 0)
    ImageDraw.Draw(shadow).rounded_rectangle(
        (o, o + 6 * k * scale, o + w, o + h + 6 * k * scale),
        radius=10 * k * scale, fill=70)
    shadow = shadow.filter(ImageFilter.GaussianBlur(9 * k * scale))
    image.paste(Image.new("RGBA", image.size, (40, 40, 80, 255)), (0, 0),
                shadow)
    d = ImageDraw.Draw(image)
    r = 10 * k * scale
    d.rounded_rectangle((o, o, o + w, o + h), radius=r,
                        fill=(255, 255, 255, 255))
    bar = 26 * k * scale
    d.rounded_rectangle((o, o, o + w, o + bar + r), radius=r,
                        fill=(238, 238, 244, 255))
    d.rectangle((o, o + bar, o + w, o + bar + r), fill=(255, 255, 255, 255))
    for i, c in enumerate(((255, 95, 87), (255, 189, 46), (39, 201, 63))):
        cx = o + (14 + 14 * i) * k * scale
        cy = o + bar // 2
        d.ellipse((cx - 4 * k * scale, cy - 4 * k * scale, cx + 4 * k * scale,
                   cy + 4 * k * scale), fill=c + (255,))
    d.rounded_rectangle((o + 62 * k * scale, o + 7 * k * scale,
                         o + w - 16 * k * scale, o + bar - 7 * k * scale),
                        radius=6 * k * scale, fill=(255, 255, 255, 255))
    rng = random.Random(seed)
    y = o + bar + 18 * k * scale
    left = o + 20 * k * scale
    d.rounded_rectangle((left, y, left + w * 0.42, y + 14 * k * scale),
                        radius=4 * k * scale, fill=accent + (255,))
    y += 30 * k * scale
    while y < o + h - 20 * k * scale:
        length = rng.uniform(0.35, 0.8) * (w - 40 * k * scale)
        d.rounded_rectangle((left, y, left + length, y + 7 * k * scale),
                            radius=3 * k * scale, fill=(222, 224, 234, 255))
        y += 17 * k * scale
    return image.resize((image.width // k, image.height // k), Image.LANCZOS)


def bezier(p0, p1, p2, steps=24):
    return [((1 - t) ** 2 * p0[0] + 2 * (1 - t) * t * p1[0] + t * t * p2[0],
             (1 - t) ** 2 * p0[1] + 2 * (1 - t) * t * p1[1] + t * t * p2[1])
            for t in (i / steps for i in range(steps + 1))]


def shield(size):
    """A yellow shield with a white tick."""
    k = 4
    s = size * k
    outline = ([(0.5, 0.06)] + bezier((0.5, 0.06), (0.68, 0.17), (0.88, 0.18))
               + [(0.88, 0.48)] + bezier((0.88, 0.48), (0.84, 0.80), (0.5, 0.95))
               + bezier((0.5, 0.95), (0.16, 0.80), (0.12, 0.48))
               + [(0.12, 0.18)] + bezier((0.12, 0.18), (0.32, 0.17), (0.5, 0.06)))
    mask = Image.new("L", (s, s), 0)
    ImageDraw.Draw(mask).polygon([(x * s, y * s) for x, y in outline],
                                 fill=255)
    half = Image.new("L", (s, s), 0)
    ImageDraw.Draw(half).rectangle((s // 2, 0, s, s), fill=255)
    image = Image.new("RGBA", (s, s), YELLOW + (255,))
    image.paste(Image.new("RGBA", (s, s), (255, 184, 0, 255)), (0, 0), half)
    image.putalpha(mask)
    tick = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    ImageDraw.Draw(tick).line([(s * 0.32, s * 0.50), (s * 0.46, s * 0.64),
                               (s * 0.70, s * 0.36)],
                              fill=(255, 255, 255, 255), width=int(s * 0.085),
                              joint="curve")
    image.alpha_composite(tick)
    return image.resize((size, size), Image.LANCZOS)


def wrap(draw, text, face, width):
    lines, line = [], ""
    for word in text.split():
        trial = (line + " " + word).strip()
        if draw.textlength(trial, font=face) <= width or not line:
            line = trial
        else:
            lines.append(line)
            line = word
    lines.append(line)
    return lines


def slide(size, scale, title, text, variant, seed):
    """A slide of the progress screen: a pale picture whose top fades into
    the white window, a sketch on the left and the words on the right."""
    width, height = size
    image = vertical_gradient(size, (255, 255, 255), (236, 240, 252))
    tints = [((255, 226, 140), (250, 248, 255)), ((206, 230, 255), (255, 255, 255)),
             ((226, 214, 255), (255, 255, 255)), ((200, 240, 230), (255, 255, 255))]
    tint = tints[variant % len(tints)][0]
    image = glow(image, (int(width * 0.22), int(height * 0.78)),
                 int(height * 0.55), tint, 0.55)
    image = glow(image, (int(width * 0.9), int(height * 1.0)),
                 int(height * 0.45), (220, 228, 250), 0.5)
    top_fade = Image.new("L", size, 0)
    ImageDraw.Draw(top_fade).rectangle((0, 0, width, int(height * 0.12)),
                                       fill=255)
    top_fade = top_fade.filter(ImageFilter.GaussianBlur(height * 0.08))
    image = Image.composite(Image.new("RGB", size, (255, 255, 255)), image,
                            top_fade)
    canvas = image.convert("RGBA")
    accents = [YELLOW, (70, 140, 255), (140, 100, 240), (30, 180, 150)]
    sketch = browser_sketch(int(250 * scale), int(150 * scale),
                            accents[variant % len(accents)], seed, scale)
    canvas.alpha_composite(sketch, (int(48 * scale), int(68 * scale)))
    badge = shield(int(76 * scale)) if variant == 0 else emblem(int(64 * scale))
    canvas.alpha_composite(badge, (int(250 * scale), int(160 * scale)))
    draw = ImageDraw.Draw(canvas)
    left = int(372 * scale)
    room = width - left - int(36 * scale)
    size_title = 26
    while True:
        title_font = font(BOLD, int(size_title * scale))
        lines = wrap(draw, title, title_font, room)
        if len(lines) <= 2 or size_title <= 18:
            break
        size_title -= 1
    text_font = font(REGULAR, int(15 * scale))
    body = wrap(draw, text, text_font, room)
    line_title = int(size_title * 1.3 * scale)
    line_text = int(15 * 1.45 * scale)
    block = len(lines) * line_title + int(12 * scale) + len(body) * line_text
    y = int(height * 0.56) - block // 2
    for line in lines:
        draw.text((left, y), line, font=title_font, fill=INK + (255,))
        y += line_title
    y += int(12 * scale)
    for line in body:
        draw.text((left, y), line, font=text_font, fill=(88, 90, 108, 255))
        y += line_text
    return grain(canvas.convert("RGB"), 2, seed)


# -- buttons, glyphs, panel, shadows -----------------------------------------


def rounded(size, radius, k=8, inset=0.0, outline=None):
    """An anti-aliased rounded rectangle mask (filled, or an outline of
    `outline` pixels)."""
    w, h = size
    mask = Image.new("L", (w * k, h * k), 0)
    d = ImageDraw.Draw(mask)
    box = (inset * k, inset * k, (w - inset) * k - 1, (h - inset) * k - 1)
    if outline:
        d.rounded_rectangle(box, radius=radius * k, outline=255,
                            width=int(outline * k))
    else:
        d.rounded_rectangle(box, radius=radius * k, fill=255)
    return mask.resize(size, Image.LANCZOS)


def strip(frames):
    width = sum(f.width for f in frames)
    result = Image.new(frames[0].mode, (width, frames[0].height))
    x = 0
    for f in frames:
        result.paste(f, (x, 0))
        x += f.width
    return result


def filled_button(size, colour, alpha, pressed):
    mask = rounded(size, 4)
    image = Image.new("RGBA", size, colour + (0,))
    image.putalpha(mask.point(lambda v: v * alpha // 255))
    if pressed:
        # A faint inner shadow along the top edge.
        shade = Image.new("L", size, 0)
        ImageDraw.Draw(shade).line((3, 1, size[0] - 4, 1), fill=40)
        dark = Image.new("RGBA", size, (120, 70, 0, 255))
        dark.putalpha(ImageChops.multiply(shade, mask))
        image.alpha_composite(dark)
    return image


def outlined_button(size, strength, fill):
    outline = rounded(size, 4, outline=1.2, inset=0.5)
    body = rounded(size, 4, inset=1.0).point(lambda v: v * fill // 255)
    alpha = ImageChops.lighter(outline.point(lambda v: v * strength // 255),
                               body)
    grey = Image.new("L", size, 40)
    return Image.merge("LA", (grey, alpha))


def cross(size, colour, alpha, width, background=None):
    k = 8
    s = size * k
    mask = Image.new("L", (s, s), 0)
    d = ImageDraw.Draw(mask)
    m = s * 0.2
    d.line((m, m, s - m, s - m), fill=255, width=int(width * k))
    d.line((m, s - m, s - m, m), fill=255, width=int(width * k))
    mask = mask.resize((size, size), Image.LANCZOS)
    mask = mask.point(lambda v: v * alpha // 255)
    if background is not None:
        # A round backdrop, drawn under the cross.
        disc = Image.new("L", (s, s), 0)
        ImageDraw.Draw(disc).ellipse((0, 0, s - 1, s - 1), fill=background)
        disc = disc.resize((size, size), Image.LANCZOS)
        return disc, mask
    return None, mask


def dark_cross_strip():
    frames = []
    for colour, backdrop in (((128, 128, 136), None), ((60, 60, 70), 24),
                             ((20, 20, 28), 48)):
        disc, mask = cross(12, colour, 255, 1.6, backdrop)
        frame = Image.new("RGBA", (12, 12), (0, 0, 0, 0))
        if disc is not None:
            frame.alpha_composite(rgba_from_alpha((0, 0, 0), disc))
        frame.alpha_composite(rgba_from_alpha(colour, mask))
        frames.append(frame)
    return strip(frames)


def light_cross_strip():
    frames = []
    for alpha, backdrop in ((170, None), (255, 40), (255, 80)):
        disc, mask = cross(12, (255, 255, 255), alpha, 1.6, backdrop)
        grey = Image.new("L", (12, 12), 255)
        a = mask if disc is None else ImageChops.lighter(disc, mask)
        if disc is not None:
            # The backdrop is a darker grey under the white cross.
            grey = Image.composite(Image.new("L", (12, 12), 255),
                                   Image.new("L", (12, 12), 0), mask)
        frames.append(Image.merge("LA", (grey, a)))
    return strip(frames)


def check_box_strip():
    """Six 16 x 16 glyphs for dark backgrounds (grey + alpha)."""
    frames = []
    for checked in (False, True):
        for state in range(3):
            k = 8
            s = 16 * k
            box = (1.5 * k, 1.5 * k, 14.5 * k, 14.5 * k)
            alpha = Image.new("L", (s, s), 0)
            grey = Image.new("L", (s, s), 255)
            d = ImageDraw.Draw(alpha)
            if checked:
                fill = (235, 255, 210)[state]
                d.rounded_rectangle(box, radius=3 * k, fill=fill)
                tick = Image.new("L", (s, s), 0)
                ImageDraw.Draw(tick).line(
                    [(4.4 * k, 8.2 * k), (7.0 * k, 10.8 * k),
                     (11.8 * k, 5.4 * k)], fill=255, width=int(1.9 * k),
                    joint="curve")
                grey = Image.composite(Image.new("L", (s, s), 30), grey, tick)
                if state == 2:
                    grey = grey.point(lambda v: v * 225 // 255)
            else:
                strength = (170, 255, 255)[state]
                d.rounded_rectangle(box, radius=3 * k, outline=strength,
                                    width=int(1.4 * k))
                inner = (0, 40, 90)[state]
                if inner:
                    d.rounded_rectangle(
                        (box[0] + 1.4 * k, box[1] + 1.4 * k,
                         box[2] - 1.4 * k, box[3] - 1.4 * k),
                        radius=2 * k, fill=inner)
            frames.append(Image.merge(
                "LA", (grey.resize((16, 16), Image.LANCZOS),
                       alpha.resize((16, 16), Image.LANCZOS))))
    return strip(frames)


def shadow_alpha(distance):
    """Alpha of the main window's shadow `distance` pixels outside it."""
    if distance >= 8:
        return 0
    t = 1 - distance / 8
    return int(round(70 * t * t))


def shadow_images():
    images = {}
    # Corners: the window's corner is at (8, 8) of each 16 x 16 picture,
    # the pictures are mirrored for the other three.
    corner = Image.new("RGBA", (16, 16), (0, 0, 0, 0))
    for y in range(16):
        for x in range(16):
            dx = max(0.0, 8 - (x + 0.5))
            dy = max(0.0, 8 - (y + 0.5))
            corner.putpixel((x, y), (0, 0, 0,
                                     shadow_alpha(math.hypot(dx, dy))))
    images[125] = corner
    images[126] = corner.transpose(Image.FLIP_LEFT_RIGHT)
    images[127] = corner.transpose(Image.ROTATE_180)
    images[128] = corner.transpose(Image.FLIP_TOP_BOTTOM)
    left = Image.new("RGBA", (8, 1))
    for x in range(8):
        left.putpixel((x, 0), (0, 0, 0, shadow_alpha(8 - (x + 0.5))))
    images[129] = left
    images[130] = left.transpose(Image.TRANSPOSE)
    images[131] = left.transpose(Image.FLIP_LEFT_RIGHT)
    images[132] = images[130].transpose(Image.FLIP_TOP_BOTTOM)
    return images


def dialog_panel():
    """410 x 186: a white panel at (7, 4)-(404, 178) with its soft shadow,
    as a palette image with transparency."""
    size = (410, 186)
    k = 4
    big = (size[0] * k, size[1] * k)
    shadow = Image.new("L", big, 0)
    ImageDraw.Draw(shadow).rounded_rectangle(
        (7 * k, 6 * k, 404 * k, 180 * k), radius=5 * k, fill=110)
    shadow = shadow.filter(ImageFilter.GaussianBlur(2.6 * k))
    image = rgba_from_alpha((0, 0, 0), shadow)
    panel = Image.new("L", big, 0)
    ImageDraw.Draw(panel).rounded_rectangle(
        (7 * k, 4 * k, 404 * k - 1, 178 * k - 1), radius=3 * k, fill=255)
    image.alpha_composite(rgba_from_alpha((255, 255, 255), panel))
    image = downscale(image, size)
    # Inside the panel every pixel is opaque white.
    inner = Image.new("RGBA", (397 - 6, 174 - 6), (255, 255, 255, 255))
    image.paste(inner, (10, 7))
    return image.quantize(colors=64, method=Image.Quantize.FASTOCTREE,
                          dither=Image.Dither.NONE)


# -- the icon ----------------------------------------------------------------


def icon_image(size):
    """The emblem on a soft rounded tile, for the window and the taskbar."""
    k = 4
    s = size * k
    tile = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    if 32 <= size < 256:
        shadow = Image.new("L", (s, s), 0)
        ImageDraw.Draw(shadow).ellipse((s * 0.08, s * 0.10, s * 0.92,
                                        s * 0.96), fill=90)
        shadow = shadow.filter(ImageFilter.GaussianBlur(s * 0.03))
        tile.alpha_composite(rgba_from_alpha((20, 10, 0), shadow))
    margin = 0.06 if size >= 32 else 0.0
    mark = emblem(int(s * (1 - 2 * margin)))
    tile.alpha_composite(mark, (int(s * margin), int(s * margin * 0.6)))
    return tile.resize((size, size), Image.LANCZOS)


def write_icon(path, sizes):
    """An .ico whose 256 image is PNG-compressed and the others 32-bit
    bitmaps with an AND mask."""
    entries = []
    for size in sizes:
        image = icon_image(size)
        if size >= 256:
            out = io.BytesIO()
            image.save(out, "PNG", optimize=True)
            data = out.getvalue()
        else:
            header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0,
                                 0, 0, 0, 0, 0)
            pixels = bytearray()
            for y in range(size - 1, -1, -1):
                for x in range(size):
                    r, g, b, a = image.getpixel((x, y))
                    pixels += bytes((b, g, r, a))
            row = ((size + 31) // 32) * 4
            mask = bytearray()
            for y in range(size - 1, -1, -1):
                bits = bytearray(row)
                for x in range(size):
                    if image.getpixel((x, y))[3] == 0:
                        bits[x // 8] |= 0x80 >> (x % 8)
                mask += bits
            data = header + bytes(pixels) + bytes(mask)
        entries.append((size, data))
    out = bytearray(struct.pack("<HHH", 0, 1, len(entries)))
    offset = 6 + 16 * len(entries)
    for size, data in entries:
        dim = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data),
                           offset)
        offset += len(data)
    for _, data in entries:
        out += data
    with open(path, "wb") as f:
        f.write(out)


# -- writing -----------------------------------------------------------------


def save_png(image, path, matte=None):
    """`matte`: the colour given to fully transparent pixels of an RGBA
    image (their colour is never seen; one colour keeps the file small)."""
    if matte is not None:
        clear = image.getchannel("A").point(lambda v: 255 if v else 0)
        image = Image.composite(image, Image.new("RGBA", image.size,
                                                 matte + (0,)), clear)
    image.save(path, "PNG", optimize=True)


def save_jpeg(image, path, quality):
    image.convert("RGB").save(path, "JPEG", quality=quality, optimize=True,
                              progressive=False, subsampling="4:2:0")


def make_all(images_dir, slides_dir):
    os.makedirs(images_dir, exist_ok=True)
    out = lambda name: os.path.join(images_dir, name)
    save_png(dark_cross_strip(), out("101_cancel_button.png"))
    save_png(light_cross_strip(), out("103_close_button.png"))
    save_png(dialog_panel(), out("104_dialog_panel.png"))
    save_png(strip([filled_button((120, 28), YELLOW, 204, False),
                    filled_button((120, 28), YELLOW, 255, False),
                    filled_button((120, 28), (255, 186, 0), 255, True)]),
             out("105_dialog_button.png"), YELLOW)
    save_png(strip([outlined_button((120, 28), 110, 0),
                    outlined_button((120, 28), 170, 14),
                    outlined_button((120, 28), 230, 34)]),
             out("106_dialog_outlined_button.png"))
    names = {125: "shadow_top_left", 126: "shadow_top_right",
             127: "shadow_bottom_right", 128: "shadow_bottom_left",
             129: "shadow_left", 130: "shadow_top", 131: "shadow_right",
             132: "shadow_bottom"}
    for image_id, image in shadow_images().items():
        save_png(image, out("%d_%s.png" % (image_id, names[image_id])))
    save_png(check_box_strip(), out("1002_check_box.png"))
    for image_id, scale, dark, language in (
            (1003, 1, False, "en"), (1005, 1, True, "en"),
            (1011, 1, False, "ru"), (1012, 1, True, "ru"),
            (1015, 2, False, "en"), (1016, 2, True, "en"),
            (1017, 2, False, "ru"), (1018, 2, True, "ru")):
        name = "%d_logo_%s_%s%s.png" % (image_id, "dark" if dark else "light",
                                        language, "_2x" if scale == 2 else "")
        save_png(logo(scale, dark, language), out(name),
                 INK if dark else (255, 255, 255))
    for image_id, language in ((1004, "en"), (1010, "ru")):
        title, text = WORDS[language]["slide"]
        save_jpeg(slide((728, 268), 1, title, text, 0, image_id),
                  out("%d_slide_%s.jpg" % (image_id, language)), 76)
    save_jpeg(welcome_background(), out("1006_welcome_background.jpg"), 80)
    save_png(strip([filled_button((112, 32), (246, 200, 16), 255, False),
                    filled_button((112, 32), (232, 175, 13), 255, False),
                    filled_button((112, 32), (235, 168, 38), 255, True)]),
             out("1007_install_button.png"), (246, 200, 16))
    save_png(Image.new("RGB", (292, 4), YELLOW), out("1008_progress_fill.png"))
    save_png(Image.new("RGBA", (292, 4), (0, 0, 0, 76)),
             out("1009_progress_track.png"))
    write_icon(out("1000_icon.ico"), (256, 48, 32, 24, 16))

    # The 2x slides of the local services: 02.jpg, 03.jpg, ... per language.
    for language, words in WORDS.items():
        folder = os.path.join(slides_dir, language)
        os.makedirs(folder, exist_ok=True)
        for index, (title, text) in enumerate(words["slides"]):
            image = slide((1456, 536), 2, title, text, index + 1, 200 + index)
            save_jpeg(image, os.path.join(folder, "%02d.jpg" % (index + 2)), 80)


def main():
    argparse.ArgumentParser(description=__doc__.splitlines()[0]).parse_args()
    make_all(os.path.join(ROOT, "res", "images"),
             os.path.join(ROOT, "tools", "local_services", "slides"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
