#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""The web edition's page in a real browser: Debian's Chromium, headless,
driven through chromedriver, the site served over HTTP on 127.0.0.1.

- The window at start: texts, the checked direction, the focus, every
  control's place and size, installable as an app; the boxes stretch with the
  width, scroll bars below 188 x 116.
- Typing and the key filter in both boxes, control keys, paste and an input
  method; conversions in both directions by mouse and keyboard, the result
  announced; an empty source.
- The error box for a rejected text and for an overflow: modal, its caption,
  icon, message and OK, closed by Enter, Escape or Space, the focus back
  where it was; a long message scrolls.
- A comma language: the separator from the browser's language.
- Accelerators, the tab order, arrow keys on the button and the radios.
- The hint: its delay, text, place and look, and its end.
Each state's screenshot is saved (start, hint, result, error, comma) and read
back pixel by pixel: colours, lines and the glyph where the layout puts them.

Usage: page_test.py SITE_DIR SCREENSHOT_DIR
"""
import functools
import http.server
import io
import os
import shutil
import sys
import tempfile
import threading
import time
import unittest

from PIL import Image
from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.keys import Keys

SITE = None
SHOTS = None

CAPTION = "华氏与摄氏换算 V1.0"
TITLE = "Tervelo--华氏与摄氏换算 V1.0"

# Every step the test waits for (the page loading its module, a key, a box)
# takes well under a second on a busy two-core machine; the waits only guard
# against a hang and allow 30 seconds.
GUARD = 30.0
# The hint shows after 500 ms and goes after 5000 ms; its guards are 20 times that.
HINT_PAUSE_MS = 500
HINT_HIDE_MS = 5000

CHROMIUM_FLAGS = [
    "--headless",
    "--no-sandbox",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
]

# The window's client area, as designed (the page's viewport), and a screen
# like the desktop screenshots' virtual display.
CLIENT = (195, 123)
SCREEN = (1024, 768)
# Each control's place and size in the client area: left, top, width, height;
# None for the boxes' width, which is the client width less 46 and 3. The
# labels size themselves to their text in the font at hand (LABEL_SLACK).
LAYOUT = {
    "Label1": (4, 8, 40, 13),
    "Label2": (3, 34, 39, 13),
    "Edit1": (46, 5, None, 19),
    "Edit2": (46, 31, None, 19),
    "FlatGroupBox1": (11, 59, 97, 57),
    "RadioButton1Box": (18, 75, 86, 17),
    "RadioButton2Box": (18, 94, 86, 17),
    "BitBtn1": (120, 76, 68, 25),
}
LABEL_SLACK = 4

# Colours of the flat look under the default palette.
WINDOW = (0xEF, 0xEF, 0xEF)
FRAME = (0x76, 0x76, 0x76)
EDIT_FRAME = (0xB3, 0xB5, 0xB3)
EDIT_FRAME_ACTIVE = (0xAC, 0xD1, 0xE8)
FACE = (0xF2, 0xF2, 0xF2)
FACE_LIT = (0xF5, 0xF5, 0xF5)
OUTLINE = (0xBC, 0xBC, 0xBC)
EDGE = (0x6D, 0x6F, 0x6D)
OUTLINE_ACTIVE = (0xC5, 0xDF, 0xEF)
EDGE_ACTIVE = (0x7A, 0xA1, 0xB6)
GLYPH = (0x97, 0x29, 0x38)
GLYPH_DIMMED = (0xB6, 0x69, 0x74)
GLYPH_SHADOW = (0x9F, 0x9F, 0x9F)
GROUP_BORDER = (0xA0, 0x96, 0x83)
SELECTION = (0x30, 0x8C, 0xC6)
HINT_STRIP = (0xFF, 0xD2, 0x53)
BLACK = (0, 0, 0)
WHITE = (0xFF, 0xFF, 0xFF)

# The glyph's crimson pixels, row: column runs (inclusive).
GLYPH_RUNS = {
    2: [(8, 8)],
    3: [(8, 9)],
    4: [(2, 10)],
    5: [(2, 6), (8, 11)],
    6: [(2, 5), (8, 12)],
    7: [(2, 3), (11, 13)],
    8: [(2, 3), (11, 13)],
}
GLYPH_RUNS.update({row: GLYPH_RUNS[15 - row] for row in range(9, 14)})
GLYPH_PIXELS = {(column, row) for row, runs in GLYPH_RUNS.items() for a, b in runs for column in range(a, b + 1)}


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".webmanifest": "application/manifest+json",
    }

    def log_message(self, *args):
        pass


class Site:
    """The site folder served on 127.0.0.1 at a free port."""

    def __init__(self, folder):
        handler = functools.partial(QuietHandler, directory=folder)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()
        self.origin = f"http://127.0.0.1:{self.server.server_port}"

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class Browser:
    """Chromium through chromedriver, with a fresh profile."""

    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix="kalvit-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for flag in CHROMIUM_FLAGS + [f"--user-data-dir={self.profile}"]:
            options.add_argument(flag)
        self.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        self.driver.set_script_timeout(GUARD)
        self.driver.set_page_load_timeout(GUARD)

    def close(self):
        self.driver.quit()
        shutil.rmtree(self.profile, ignore_errors=True)


SITE_SERVER = None
BROWSER = None


def setUpModule():
    global SITE_SERVER, BROWSER
    SITE_SERVER = Site(SITE)
    BROWSER = Browser()


def tearDownModule():
    BROWSER.close()
    SITE_SERVER.close()


def wait_for(condition, what, guard=GUARD):
    """Polls `condition` until it is true; fails after `guard` seconds."""
    end = time.monotonic() + guard
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError(f"not within {guard} s: {what}")
        time.sleep(0.02)


def corners(rect):
    """A rectangle as left, top, width, height -> left, top, right, bottom (exclusive)."""
    return (rect[0], rect[1], rect[0] + rect[2], rect[1] + rect[3])


def colour(image, x, y):
    return image.getpixel((x, y))[:3]


class PageTest(unittest.TestCase):
    def setUp(self):
        self.driver = BROWSER.driver
        self.driver.execute_cdp_cmd("Emulation.setLocaleOverride", {})
        self.load(CLIENT)

    def load(self, size):
        self.size(size)
        self.driver.get(f"{SITE_SERVER.origin}/index.html")
        wait_for(lambda: self.js("return !Form1.inert && document.activeElement === Edit1"), "the page ready")
        self.park_pointer()

    def size(self, size):
        width, height = size
        self.driver.execute_cdp_cmd(
            "Emulation.setDeviceMetricsOverride",
            {
                "width": width,
                "height": height,
                "deviceScaleFactor": 1,
                "mobile": False,
                "screenWidth": SCREEN[0],
                "screenHeight": SCREEN[1],
                "positionX": 0,
                "positionY": 0,
            },
        )

    # ---------------------------------------------------------------- helpers

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def element(self, name):
        return self.driver.find_element("id", name)

    def focused(self):
        return self.js("return document.activeElement.id")

    def value(self, name):
        return self.js(f"return {name}.value")

    def selection(self, name):
        return tuple(self.js(f"return [{name}.selectionStart, {name}.selectionEnd]"))

    def rects(self):
        return self.js(
            """const rects = {};
               for (const e of document.querySelectorAll('[id]')) {
                 const r = e.getBoundingClientRect();
                 rects[e.id] = [r.left, r.top, r.width, r.height];
               }
               return rects;"""
        )

    def actions(self):
        """Input actions without Selenium's default quarter second per pointer move."""
        return ActionChains(self.driver, duration=0)

    def keys(self, *keys, modifier=None):
        chain = self.actions()
        if modifier:
            chain.key_down(modifier)
        for key in keys:
            chain.send_keys(key)
        if modifier:
            chain.key_up(modifier)
        chain.perform()

    def type(self, text):
        self.actions().send_keys(text).perform()

    def click(self, name):
        self.actions().move_to_element(self.element(name)).click().perform()
        self.park_pointer()

    def park_pointer(self):
        """Rests the pointer on the window's bare background, where no hint is."""
        builder = ActionBuilder(self.driver, duration=0)
        builder.pointer_action.move_to_location(2, CLIENT[1] - 2)
        builder.perform()

    def shot(self, name):
        png = self.driver.get_screenshot_as_png()
        os.makedirs(SHOTS, exist_ok=True)
        with open(os.path.join(SHOTS, f"web-{name}.png"), "wb") as file:
            file.write(png)
        return Image.open(io.BytesIO(png)).convert("RGB")

    def box_open(self):
        return self.js("return ErrorBox.open")

    def convert_by_click(self):
        self.click("BitBtn1")

    def choose(self, direction):
        self.click("RadioButton1" if direction == "C" else "RadioButton2")

    # ---------------------------------------------------------------- what the screenshots show

    def assert_layout(self, width):
        rects = self.rects()
        for name, (left, top, w, h) in LAYOUT.items():
            got = rects[name]
            self.assertEqual(got[0:2], [left, top], f"{name} place")
            if name.startswith("Label"):
                self.assertEqual(got[3], h, f"{name} height")
                self.assertLessEqual(abs(got[2] - w), LABEL_SLACK, f"{name} width {got[2]}")
            else:
                self.assertEqual(got[2:4], [width - 46 - 3 if w is None else w, h], f"{name} size")

    def assert_edit_look(self, image, name, focused):
        left, top, width, height = (round(v) for v in self.rects()[name])
        right, bottom = left + width - 1, top + height - 1
        inner = EDIT_FRAME_ACTIVE if focused else EDIT_FRAME
        for x in (left + 3, (left + right) // 2, right - 3):
            self.assertEqual(colour(image, x, top), FRAME, f"{name} border at {x}")
            self.assertEqual(colour(image, x, bottom), FRAME, f"{name} border at {x}")
            self.assertEqual(colour(image, x, top + 1), inner, f"{name} inner frame at {x}")
            self.assertEqual(colour(image, x, bottom - 1), inner, f"{name} inner frame at {x}")
        for y in (top + 3, bottom - 3):
            self.assertEqual(colour(image, left, y), FRAME, f"{name} border at {y}")
            self.assertEqual(colour(image, right, y), FRAME, f"{name} border at {y}")
            self.assertEqual(colour(image, left + 1, y), inner, f"{name} inner frame at {y}")

    def assert_group_box(self, image):
        left, top, width, height = LAYOUT["FlatGroupBox1"]
        right, bottom, line = left + width - 1, top + height - 1, top + 6
        for y in range(line, bottom + 1):
            self.assertEqual(colour(image, left, y), GROUP_BORDER, f"group box left edge at {y}")
            self.assertEqual(colour(image, right, y), GROUP_BORDER, f"group box right edge at {y}")
        for x in range(left, right + 1):
            self.assertEqual(colour(image, x, bottom), GROUP_BORDER, f"group box bottom edge at {x}")
        top_line = [x for x in range(left, right + 1) if colour(image, x, line) == GROUP_BORDER]
        gap = sorted(set(range(left, right + 1)) - set(top_line))
        # The top edge is broken behind the caption, which starts 10 pixels in.
        self.assertEqual(gap[0], left + 10, "caption gap start")
        self.assertEqual(gap, list(range(gap[0], gap[-1] + 1)), "one gap")
        self.assertGreater(len(gap), 40, "caption gap width")
        self.assertTrue(self.has_ink(image, (gap[0], top, gap[-1] + 1, top + 13)), "caption text")

    def assert_button_look(self, image, active, hovered):
        left, top, width, height = LAYOUT["BitBtn1"]
        right, bottom = left + width - 1, top + height - 1
        outline, edge = (OUTLINE_ACTIVE, EDGE_ACTIVE) if active else (OUTLINE, EDGE)
        self.assertEqual(colour(image, left + 10, top), outline, "button outline, top")
        self.assertEqual(colour(image, left, top + 10), outline, "button outline, left")
        self.assertEqual(colour(image, left, top), WINDOW, "button corner left out")
        self.assertEqual(colour(image, right, top + 10), edge, "button edge, right")
        self.assertEqual(colour(image, left + 10, bottom), edge, "button edge, bottom")
        self.assertEqual(colour(image, left + 3, top + 3), FACE_LIT if hovered else FACE, "button face")
        # The glyph: exactly its pixels, dimmed, or in full above its shadow.
        drawn = GLYPH if hovered else GLYPH_DIMMED
        box = (left + 1, top + 1, right, bottom)
        found = {(x, y) for x in range(box[0], box[2]) for y in range(box[1], box[3]) if colour(image, x, y) == drawn}
        self.assertEqual(len(found), len(GLYPH_PIXELS), "glyph pixel count")
        origin = (min(x for x, _ in found) - 2, min(y for _, y in found) - 2)
        self.assertEqual({(x - origin[0], y - origin[1]) for x, y in found}, GLYPH_PIXELS, "glyph shape")
        self.assertEqual(origin[1], top + (height - 16) // 2, "glyph centred vertically")
        text = self.rects()["BitBtn1"]
        self.assertTrue(self.has_ink(image, (origin[0] + 20, top + 4, round(text[0] + text[2]) - 1, bottom - 3)))
        shadow = colour(image, origin[0] + 13 + 2, origin[1] + 8 + 2)
        self.assertEqual(shadow, GLYPH_SHADOW if hovered else FACE, "the glyph's shadow under the pointer only")

    def has_ink(self, image, box, darker_than=110):
        x0, y0, x1, y1 = (round(v) for v in box)
        return any(
            max(colour(image, x, y)) < darker_than
            for x in range(max(x0, 0), min(x1, image.width))
            for y in range(max(y0, 0), min(y1, image.height))
        )

    def assert_text_drawn(self, image, names):
        rects = self.rects()
        for name in names:
            left, top, width, height = rects[name]
            self.assertTrue(self.has_ink(image, (left, top, left + width, top + height)), f"text of {name}")

    def count_dark(self, image, box):
        x0, y0, x1, y1 = (round(v) for v in box)
        return sum(1 for x in range(x0, x1) for y in range(y0, y1) if max(colour(image, x, y)) < 100)

    def count(self, image, box, wanted):
        x0, y0, x1, y1 = (round(v) for v in box)
        return sum(1 for x in range(x0, x1) for y in range(y0, y1) if colour(image, x, y) == wanted)

    # ---------------------------------------------------------------- start

    def test_start(self):
        self.assertEqual(self.driver.title, CAPTION)
        self.assertEqual((self.value("Edit1"), self.value("Edit2")), ("0", ""))
        self.assertTrue(self.js("return RadioButton1.checked && !RadioButton2.checked"))
        self.assertEqual(self.focused(), "Edit1")
        self.assertEqual(self.selection("Edit1"), (0, 1), "the 0 selected")
        texts = self.js(
            "return [Label1, Label2, FlatGroupBox1.querySelector('.caption'), RadioButton1Box, RadioButton2Box,"
            " BitBtn1].map(e => e.textContent.trim())"
        )
        self.assertEqual(texts, ["摄氏(C):", "华氏(F):", "转换方式(F)", "摄氏 -> 华氏", "华氏 -> 摄氏", "换算(C)"])
        underlined = self.js("return [...document.querySelectorAll('#Form1 u')].map(u => u.textContent)")
        self.assertEqual(underlined, ["C", "F", "F", "C"])
        hints = self.js(
            "return [Edit1, Edit2, FlatGroupBox1, RadioButton1Box, RadioButton2Box, BitBtn1]"
            ".map(e => e.dataset.hint)"
        )
        self.assertEqual(
            hints,
            ["输入/显示换算的数值", "输入/显示换算的数值", "选择换算的方式", "将摄氏度换算成华氏度", "将华氏度换算成摄氏度", "点击这里进行换算"],
        )
        names = self.js("return [Edit1, Edit2, FlatGroupBox1, BitBtn1].map(e => e.getAttribute('aria-label'))")
        self.assertEqual(names, ["摄氏", "华氏", "转换方式", "换算"])
        self.assert_layout(CLIENT[0])

        image = self.shot("start")
        self.assertEqual(image.size, CLIENT)
        self.assertEqual(colour(image, 2, 60), WINDOW)
        self.assert_edit_look(image, "Edit1", focused=True)
        self.assert_edit_look(image, "Edit2", focused=False)
        self.assert_group_box(image)
        self.assert_button_look(image, active=False, hovered=False)
        self.assert_text_drawn(image, ["Label1", "Label2", "RadioButton1Box", "RadioButton2Box"])
        edit1 = self.rects()["Edit1"]
        self.assertGreater(
            self.count(image, (edit1[0], edit1[1], edit1[0] + 20, edit1[1] + 19), SELECTION), 10, "the selected 0"
        )
        radio1, radio2 = self.rects()["RadioButton1"], self.rects()["RadioButton2"]
        self.assertGreater(self.count_dark(image, corners(radio1)), 10, "the checked radio's dot")
        self.assertEqual(self.count_dark(image, corners(radio2)), 0, "the other radio empty")

    def test_installable(self):
        self.assertEqual(self.driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})["installabilityErrors"], [])
        manifest = self.driver.execute_async_script(
            "const done = arguments[0]; fetch('manifest.webmanifest').then(r => r.json()).then(done)"
        )
        self.assertEqual(manifest["name"], TITLE)
        icon = self.driver.execute_async_script(
            "const done = arguments[0];"
            "fetch(document.querySelector('link[rel=icon]').href).then(r => r.text()).then(done)"
        )
        self.assertIn("<svg", icon)

    def test_resizing(self):
        self.size((CLIENT[0] + 100, CLIENT[1]))
        wait_for(lambda: self.rects()["Edit1"][2] == 146 + 100, "the boxes widened")
        self.assert_layout(CLIENT[0] + 100)
        self.size((150, 100))
        wait_for(lambda: self.js("return innerWidth") == 150, "the window narrowed")
        scroll = self.js("return [document.documentElement.scrollWidth, document.documentElement.scrollHeight]")
        self.assertEqual(scroll, [188, 116], "scrolls over the least client area")
        self.assertEqual(self.rects()["Edit1"][2], 188 - 46 - 3)

    # ---------------------------------------------------------------- typing

    def test_key_filter_both_boxes(self):
        # Characters the filter drops, typed into a box holding "-1.5".
        rejected = ["a", "Z", " ", ",", "+", "e", "E", "*", "５", "，", "摄"]
        for name in ("Edit1", "Edit2"):
            with self.subTest(box=name):
                self.element(name).click()
                clicked = self.selection(name)
                self.assertEqual(clicked[0], clicked[1], "a click places the caret")
                self.keys("a", modifier=Keys.CONTROL)
                self.assertEqual(self.selection(name), clicked, "Ctrl+A types U+0001, which is dropped")
                self.js(f"{name}.select()")
                self.type("-1.5")
                self.assertEqual(self.value(name), "-1.5")
                for key in rejected:
                    self.type(key)
                    self.assertEqual(self.value(name), "-1.5", f"typed {key!r}")
                for key in (Keys.ENTER, Keys.ESCAPE):
                    self.keys(key)
                    self.assertEqual(self.value(name), "-1.5")
                self.assertEqual(self.selection(name), (4, 4))
                for letter in "acvxz":
                    self.keys(letter, modifier=Keys.CONTROL)
                    self.assertEqual((self.value(name), self.selection(name)), ("-1.5", (4, 4)), f"Ctrl+{letter}")
                self.keys(Keys.BACKSPACE, modifier=Keys.CONTROL)
                self.assertEqual(self.value(name), "-1.5", "Ctrl+Backspace types DEL, which is dropped")
                self.type("--..")
                self.assertEqual(self.value(name), "-1.5--..", "the filter looks at single characters")
                self.keys(Keys.BACKSPACE, Keys.BACKSPACE, Keys.BACKSPACE, Keys.BACKSPACE)
                self.assertEqual(self.value(name), "-1.5")
                # Up and Down move the caret like Left and Right.
                self.keys(Keys.UP, Keys.UP)
                self.type("7")
                self.keys(Keys.DOWN)
                self.type("8")
                self.assertEqual(self.value(name), "-17.85")

    def test_paste_and_input_method_are_not_key_presses(self):
        self.driver.execute_cdp_cmd(
            "Browser.grantPermissions",
            {"origin": SITE_SERVER.origin, "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]},
        )
        self.driver.execute_async_script("navigator.clipboard.writeText('12 abc,5').then(arguments[0])")
        self.keys(Keys.INSERT, modifier=Keys.SHIFT)
        self.assertEqual(self.value("Edit1"), "12 abc,5", "Shift+Insert pastes unfiltered")
        self.keys("v", modifier=Keys.CONTROL)
        self.assertEqual(self.value("Edit1"), "12 abc,5", "Ctrl+V types U+0016, which is dropped")
        self.js("Edit1.select()")
        # An input method's composed text is typed text: filtered.
        self.driver.execute_cdp_cmd("Input.imeSetComposition", {"text": "３a", "selectionStart": 2, "selectionEnd": 2})
        self.driver.execute_cdp_cmd("Input.insertText", {"text": "３7a.5"})
        self.assertEqual(self.value("Edit1"), "7.5")

    # ---------------------------------------------------------------- conversions

    def test_conversions_both_directions(self):
        # (direction, text typed into the source box, target text)
        cases = [
            ("C", "37", "98.6"),
            ("F", "98.6", "37"),
            ("C", "-40", "-40"),
            ("C", ".", "32"),
            ("C", "36.6", "97.88"),
            ("C", "-17.7777777777778", "-3.9791087091956E-14"),
            ("C", "1000000000000000", "1.80000000000003E15"),
            ("F", "212", "100"),
            ("F", "0", "-17.7777777777778"),
            ("F", "90.4", "32.4444444444445"),
            ("F", "-459.67", "-273.15"),
        ]
        for direction, typed, result in cases:
            with self.subTest(direction=direction, typed=typed):
                source, target = ("Edit1", "Edit2") if direction == "C" else ("Edit2", "Edit1")
                before = self.value(target)
                self.choose("F" if direction == "C" else "C")
                self.choose(direction)
                self.assertEqual(self.focused(), source, "the direction moves the focus into its source box")
                self.assertEqual(self.selection(source), (0, len(self.value(source))), "with its text selected")
                self.assertEqual(self.value(target), before, "choosing converts nothing")
                self.type(typed)
                self.convert_by_click()
                self.assertEqual((self.value(source), self.value(target)), (typed, result))
                self.assertEqual(self.focused(), "BitBtn1")
                if before != result:
                    self.assertEqual(self.selection(target), (0, 0), "caret at the start, nothing selected")
                heard = self.js("return Announcer.textContent")
                self.assertEqual(heard, f"{'华氏' if direction == 'C' else '摄氏'} {result}")

    def test_keyboard_converts_on_the_button_only(self):
        self.type("37")
        self.keys(Keys.ENTER)
        self.assertEqual(self.value("Edit2"), "", "Enter in a box does nothing")
        self.keys(Keys.TAB, Keys.TAB, Keys.TAB)
        self.assertEqual(self.focused(), "BitBtn1")
        self.keys(Keys.ENTER)
        self.assertEqual(self.value("Edit2"), "98.6")
        self.js("Edit2.value = 'x'; Announcer.replaceChildren()")
        self.keys(Keys.SPACE)
        self.assertEqual(self.value("Edit2"), "98.6")
        self.assertEqual(self.js("return Announcer.textContent"), "华氏 98.6", "the same result heard again")
        self.keys("f", modifier=Keys.ALT)
        self.assertEqual((self.focused(), self.selection("Edit2")), ("Edit2", (0, 4)))
        image = self.shot("result")
        self.assert_edit_look(image, "Edit1", focused=False)
        self.assert_edit_look(image, "Edit2", focused=True)
        self.assert_button_look(image, active=False, hovered=False)
        edit2 = self.rects()["Edit2"]
        self.assertGreater(self.count(image, (edit2[0], edit2[1], edit2[0] + 40, edit2[1] + 19), SELECTION), 40)
        self.assert_text_drawn(image, ["Edit1"])

    def test_empty_source_converts_nothing(self):
        self.choose("F")
        self.convert_by_click()
        self.assertEqual((self.value("Edit1"), self.value("Edit2")), ("0", ""))
        self.assertFalse(self.box_open())
        self.assertEqual(self.js("return Announcer.textContent"), "")

    # ---------------------------------------------------------------- the error box

    def assert_error_box(self, message, image_name=None):
        wait_for(self.box_open, "the error box")
        self.assertEqual(self.js("return ErrorBox.getAttribute('role')"), "alertdialog")
        self.assertTrue(self.js("return ErrorBox.matches(':modal')"))
        self.assertEqual(self.js("return ErrorCaption.textContent"), TITLE)
        self.assertEqual(self.js("return ErrorMessage.textContent"), message)
        self.assertEqual(self.focused(), "ErrorOk")
        rects = self.rects()
        box, caption, text, ok = (rects[n] for n in ("ErrorBox", "ErrorCaption", "ErrorMessage", "ErrorOk"))
        stop = self.js(
            "const r = ErrorBox.querySelector('.stop').getBoundingClientRect();"
            "return [r.left, r.top, r.width, r.height]"
        )
        viewport = self.js("return [innerWidth, innerHeight]")
        self.assertTrue(0 <= box[0] and box[0] + box[2] <= viewport[0] and 0 <= box[1], "inside the page")
        self.assertLessEqual(caption[1] + caption[3], stop[1], "the caption above the icon")
        self.assertLess(stop[0] + stop[2], text[0], "the icon left of the message")
        self.assertLess(text[1] + min(text[3], 13), ok[1], "OK below the message")
        self.assertGreater(ok[0], text[0], "OK on the right")
        if image_name:
            image = self.shot(image_name)
            red = self.count(image, corners(stop), (0xD8, 0x26, 0x2E))
            self.assertGreater(red, 300, "the stop icon")
            self.assertGreater(self.count(image, corners(stop), WHITE), 20, "the cross in it")
            bar = self.count(image, corners(caption), SELECTION)
            self.assertGreater(bar, caption[2] * caption[3] // 2, "the caption bar")
            self.assertTrue(self.has_ink(image, corners(caption), darker_than=256), "the caption")
            self.assertTrue(self.has_ink(image, corners(text)), "the message")
            self.assertTrue(self.has_ink(image, corners(ok)), "OK")
        # Behind the box nothing takes the pointer: the button is covered.
        covered = self.js(
            "const r = BitBtn1.getBoundingClientRect();"
            "return document.elementFromPoint(r.left + 5, r.top + 5) !== BitBtn1"
            " && !BitBtn1.contains(document.elementFromPoint(r.left + 5, r.top + 5))"
        )
        self.assertTrue(covered)

    def test_rejected_text_shows_the_error_box(self):
        self.size((495, 323))
        self.type("1-2")
        self.keys(Keys.TAB, Keys.TAB, Keys.TAB)
        self.keys(Keys.ENTER)
        message = "'1-2' is not a valid floating point value."
        self.assert_error_box(message, "error")
        # Ctrl+C with nothing selected copies the message.
        self.driver.execute_cdp_cmd(
            "Browser.grantPermissions",
            {"origin": SITE_SERVER.origin, "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]},
        )
        self.driver.execute_async_script("navigator.clipboard.writeText('').then(arguments[0])")
        self.keys("c", modifier=Keys.CONTROL)
        copied = self.driver.execute_async_script("navigator.clipboard.readText().then(arguments[0])")
        self.assertEqual(copied, message)
        self.keys("c", modifier=Keys.ALT)
        self.assertEqual(self.focused(), "ErrorOk", "the window's keys do nothing while the box is up")
        # Enter, Escape and Space each close it; the focus is back on the button,
        # the boxes keep their texts, and every new error has a box of its own.
        for closing in (Keys.ENTER, Keys.ESCAPE, Keys.SPACE):
            with self.subTest(closing=closing):
                self.keys(closing)
                wait_for(lambda: not self.box_open(), "the box closed")
                self.assertEqual(self.focused(), "BitBtn1")
                self.assertEqual((self.value("Edit1"), self.value("Edit2")), ("1-2", ""))
                self.keys(Keys.SPACE)
                self.assert_error_box(message)
        self.element("ErrorOk").click()
        wait_for(lambda: not self.box_open(), "the box closed by a click")
        self.assertEqual(self.focused(), "BitBtn1")

    def test_overflow_shows_the_error_box(self):
        self.choose("F")
        self.type("1" + "0" * 309)
        self.convert_by_click()
        self.assert_error_box("Floating point overflow.")
        self.keys(Keys.ENTER)
        wait_for(lambda: not self.box_open(), "the box closed")
        self.assertEqual((self.value("Edit1"), self.focused()), ("0", "BitBtn1"))

    def test_long_message_scrolls(self):
        nines = "9" * 4933
        self.js("Edit1.value = arguments[0]", nines)
        self.convert_by_click()
        self.assert_error_box(f"'{nines}' is not a valid floating point value.")
        view = self.js("return [ErrorMessage.clientWidth, ErrorMessage.clientHeight, ErrorMessage.scrollHeight]")
        self.assertLessEqual(view[0], 480)
        self.assertGreater(view[2], view[1], "the message scrolls")
        self.keys(Keys.ESCAPE)
        wait_for(lambda: not self.box_open(), "the box closed")

    # ---------------------------------------------------------------- separator

    def test_comma_language(self):
        self.driver.execute_cdp_cmd("Emulation.setLocaleOverride", {"locale": "de-DE"})
        self.load(CLIENT)
        self.type("36,6")
        self.assertEqual(self.value("Edit1"), "366", "the comma cannot be typed")
        self.js("Edit1.value = '36,6'")  # as pasted
        self.convert_by_click()
        self.assertEqual(self.value("Edit2"), "97,88")
        self.js("Edit2.select()")
        self.choose("F")
        self.type("212.5")
        self.convert_by_click()
        self.assert_error_box("'212.5' is not a valid floating point value.")
        self.keys(Keys.ENTER)
        wait_for(lambda: not self.box_open(), "the box closed")
        self.assertEqual(self.value("Edit1"), "36,6")
        self.choose("C")
        image = self.shot("comma")
        self.assert_text_drawn(image, ["Edit2"])
        self.assert_edit_look(image, "Edit1", focused=True)
        edit1 = self.rects()["Edit1"]
        self.assertGreater(self.count(image, corners(edit1), SELECTION), 40, "the Celsius text selected")

    def test_language_change_takes_effect_for_the_next_conversion(self):
        self.js("Edit1.value = '36,6'")
        self.convert_by_click()
        self.assert_error_box("'36,6' is not a valid floating point value.")
        self.keys(Keys.ENTER)
        wait_for(lambda: not self.box_open(), "the box closed")
        # The browser reports a new language (here: Intl follows the
        # override, and the page is told as a browser tells it).
        self.driver.execute_cdp_cmd("Emulation.setLocaleOverride", {"locale": "fr-FR"})
        self.js("window.dispatchEvent(new Event('languagechange'))")
        self.convert_by_click()
        self.assertEqual(self.value("Edit2"), "97,88")

    def test_page_opened_as_a_file_says_why_it_cannot_convert(self):
        self.driver.get("file://" + os.path.join(SITE, "index.html"))
        wait_for(self.box_open, "the error box")
        message = self.js("return ErrorMessage.textContent")
        self.assertTrue(message.startswith("The converter could not be loaded"), message)
        self.assertIn("Serve this folder from a web server", message)
        self.assertEqual(self.js("return ErrorCaption.textContent"), TITLE)
        self.assertTrue(self.js("return Form1.inert"), "the window stays inert")

    # ---------------------------------------------------------------- keyboard

    def test_accelerators(self):
        self.type("5")
        self.keys(Keys.TAB, Keys.TAB, Keys.TAB)
        self.assertEqual(self.focused(), "BitBtn1")
        # (keys, modifier, focus afterwards); Alt+C never converts.
        steps = [
            ("c", Keys.ALT, "Edit1"),
            ("f", Keys.ALT, "Edit2"),
            ("c", Keys.ALT, "Edit1"),
            ("c", Keys.ALT, "Edit1"),
            ("x", Keys.ALT, "Edit1"),
        ]
        for key, modifier, focus in steps:
            self.keys(key, modifier=modifier)
            self.assertEqual(self.focused(), focus, f"{modifier!r}+{key}")
            self.assertEqual(self.selection(focus), (0, len(self.value(focus))), "all selected")
        self.assertEqual(self.value("Edit2"), "", "no conversion")
        # Plain letters act where they cannot be typed: the button, a radio, the group box.
        for start in ("BitBtn1", "RadioButton1", "FlatGroupBox1"):
            with self.subTest(start=start):
                self.js(f"{start}.focus()")
                self.type("f")
                self.assertEqual(self.focused(), "Edit2")
                self.js(f"{start}.focus()")
                self.type("C")
                self.assertEqual(self.focused(), "Edit1")
        self.type("c")
        self.assertEqual((self.focused(), self.value("Edit1")), ("Edit1", "5"), "in a box a letter is typed")

    def test_tab_order_and_arrow_keys(self):
        chain = ["Edit1", "Edit2", "RadioButton1", "BitBtn1"]
        for step in range(len(chain) * 2):
            self.assertEqual(self.focused(), chain[step % len(chain)], f"Tab {step}")
            self.keys(Keys.TAB)
        self.assertEqual(self.focused(), "Edit1")
        self.assertEqual(self.selection("Edit1"), (0, 1), "Tab selects the box's text")
        for step in range(len(chain) * 2):
            self.keys(Keys.TAB, modifier=Keys.SHIFT)
            self.assertEqual(self.focused(), chain[-1 - step % len(chain)], f"Shift+Tab {step}")
        # Arrow keys on the button move among the window's children, the
        # group box included, which shows no focus mark.
        # (focus first, key, focus afterwards)
        steps = [
            ("BitBtn1", Keys.UP, "FlatGroupBox1"),
            ("FlatGroupBox1", Keys.LEFT, "Edit2"),
            ("FlatGroupBox1", Keys.RIGHT, "BitBtn1"),
            ("BitBtn1", Keys.DOWN, "Edit1"),
            ("BitBtn1", Keys.RIGHT, "Edit1"),
            ("BitBtn1", Keys.LEFT, "FlatGroupBox1"),
        ]
        for start, key, focus in steps:
            self.js(f"{start}.focus()")
            self.keys(key)
            self.assertEqual(self.focused(), focus, f"{key!r} from {start}")
        self.js("FlatGroupBox1.focus()")
        self.assertEqual(self.js("return getComputedStyle(FlatGroupBox1).outlineStyle"), "none", "no focus mark")
        self.keys(Keys.UP)
        self.assertEqual((self.focused(), self.selection("Edit2")), ("Edit2", (0, 0)), "into the empty box")
        # Down on the checked radio checks the other and moves into its box.
        self.js("Edit2.value = '451'; RadioButton1.focus()")
        self.keys(Keys.DOWN)
        self.assertTrue(self.js("return RadioButton2.checked"))
        self.assertEqual((self.focused(), self.selection("Edit2")), ("Edit2", (0, 3)))
        chain[2] = "RadioButton2"
        self.js("Edit1.focus()")
        for focus in chain[1:] + chain[:1]:
            self.keys(Keys.TAB)
            self.assertEqual(self.focused(), focus)
        # A click on the checked radio only gives it the focus.
        self.click("RadioButton2")
        self.assertEqual(self.focused(), "RadioButton2")

    # ---------------------------------------------------------------- hint

    def test_hint(self):
        self.size((295, 123))
        self.js(
            """window.hintLog = [];
               new MutationObserver(() => hintLog.push([FlatHint1.hidden, performance.now()]))
                 .observe(FlatHint1, {attributes: true, attributeFilter: ['hidden']});
               BitBtn1.addEventListener('pointerover', () => window.entered = window.entered || performance.now());"""
        )
        self.actions().move_to_element(self.element("BitBtn1")).perform()
        wait_for(lambda: self.js("return !FlatHint1.hidden"), "the hint", guard=20 * HINT_PAUSE_MS / 1000)
        shown = self.js("return hintLog.filter(e => !e[0]).pop()[1] - entered")
        self.assertGreaterEqual(shown, HINT_PAUSE_MS - 1, "shown no sooner than half a second")
        self.assertEqual(self.js("return FlatHint1.textContent.trim()"), "点击这里进行换算")
        button = self.rects()["BitBtn1"]
        pointer = (button[0] + button[2] // 2, button[1] + button[3] // 2)
        hint = self.rects()["FlatHint1"]
        # The pointer is in the screen's top-left quarter: the hint goes right
        # and down, 12 pixels off, its strip on the left with the arrow on top.
        self.assertEqual((hint[0], hint[1]), (pointer[0] + 12, pointer[1] + 12))
        image = self.shot("hint")
        self.assert_button_look(image, active=True, hovered=True)
        x0, y0, x1, y1 = round(hint[0]), round(hint[1]), round(hint[0] + hint[2]) - 1, round(hint[1] + hint[3]) - 1
        for x in range(x0, x1 + 1):
            self.assertEqual((colour(image, x, y0), colour(image, x, y1)), (BLACK, BLACK), f"hint frame at {x}")
        for y in range(y0, y1 + 1):
            self.assertEqual((colour(image, x0, y), colour(image, x1, y)), (BLACK, BLACK), f"hint frame at {y}")
        self.assertEqual(
            self.count(image, (x0 + 1, y0 + 1, x0 + 15, y1), HINT_STRIP)
            + self.count(image, (x0 + 1, y0 + 1, x0 + 15, y1), BLACK),
            14 * (y1 - y0 - 1),
            "the 14-pixel strip",
        )
        arrow = self.count(image, (x0 + 1, y0 + 1, x0 + 15, y1), BLACK)
        self.assertEqual(arrow, 34, "the arrow's pixels")
        self.assertEqual(self.count(image, (x0 + 1, y0 + 1, x0 + 15, y0 + 12), BLACK), arrow, "in the top corner")
        self.assertTrue(self.has_ink(image, (x0 + 15, y0 + 1, x1, y1)), "the hint text")
        self.assertEqual(colour(image, x1 - 2, y0 + 2), WHITE, "the white body")
        wait_for(lambda: self.js("return FlatHint1.hidden"), "the hint gone", guard=20 * HINT_HIDE_MS / 1000)
        lasted = self.js("const log = hintLog; return log[log.length - 1][1] - log.filter(e => !e[0]).pop()[1]")
        self.assertGreaterEqual(lasted, HINT_HIDE_MS - 1, "shown for five seconds")
        # Another control with a hint, while none shows: the full pause again;
        # a key takes a showing hint away.
        self.actions().move_to_element(self.element("Edit2")).perform()
        wait_for(lambda: self.js("return !FlatHint1.hidden"), "the box's hint", guard=20 * HINT_PAUSE_MS / 1000)
        self.assertEqual(self.js("return FlatHint1.textContent.trim()"), "输入/显示换算的数值")
        self.keys(Keys.SHIFT)
        self.assertTrue(self.js("return FlatHint1.hidden"), "a key press hides the hint")
        self.park_pointer()


def main():
    global SITE, SHOTS
    SITE, SHOTS = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1], verbosity=2)


if __name__ == "__main__":
    main()
