"""Checks the interface texts the built executable carries: string ids 400
to 451 in each of the 16 interface languages, read from the PE file's
resource section. Needs no Wine."""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pe_resources import PeResources, string_blocks  # noqa: E402

EXE = os.environ.get("LITE_INSTALLER_EXE", "")

LANGUAGES = {
    1028: "zh-TW", 1029: "cs", 1031: "de", 1033: "en", 1036: "fr", 1040: "it",
    1041: "ja", 1046: "pt-BR", 1049: "ru", 1055: "tr", 1058: "uk", 1087: "kk",
    1091: "uz", 2052: "zh-CN", 2070: "pt-PT", 3082: "es",
}
ENGLISH = 1033
FIRST_ID, LAST_ID = 400, 451
EMPTY_ID = 439
LICENCE_ID = 428
NB = "\u00a0"
PRODUCT = "Zarvex" + NB + "Browser"

# The English texts as the window and the dialogs use them.
ENGLISH_TEXTS = {
    400: "Zarvex",
    401: "Ultra-fast browser with Zarvex Search",
    402: "Welcome to a simple user-friendly browser",
    403: "Launch program",
    404: "The fast, secure, and intelligent web browser",
    405: "Install",
    406: "Close",
    407: "Cancel",
    408: "Installation not complete. Resume?",
    409: "Resume",
    410: "Cancel",
    411: "Set as default browser",
    412: "I want to help improve Zarvex services by sending browser usage "
         "statistics to Zarvex",
    413: "Pin Vessa to the taskbar",
    414: "Enable Vessa",
    415: "Privacy policy",
    416: "An error occurred during installation",
    417: "Couldn't install " + PRODUCT,
    418: "You computer has an old version\nof CryptoPro Revocation Provider "
         "installed.\nPlease update it\nto install " + PRODUCT + ".",
    419: "You can't run the 64-bit version of Zarvex Browser on a 32-bit OS. "
         "Download 32-bit Zarvex Browser.",
    420: "Zarvex Browser is already installed in Program Files.",
    421: "Try to download the installation file and\nrepeat the installation "
         "manually.",
    422: "You already have a newer version\nof the browser installed on your "
         "computer",
    423: "To get an old version of the browser working,\nuninstall the "
         "browser from your computer and repeat the installation.",
    424: "License Agreement",
    425: "Download",
    426: "Cancel",
    427: "OK",
    429: "Less than %i mins left",
    430: "%i mins left",
    431: "Less than %i seconds left",
    432: "Less than %i seconds left",
    433: PRODUCT,
    434: "Help make Zarvex services better",
    435: "Installing " + PRODUCT,
    436: "Not enough disk space\nto install " + PRODUCT,
    437: "Free up at least 600 MB and try again.",
    438: "This version of " + PRODUCT + " doesn't support Windows XP and "
         "Vista.",
    439: "",
    440: "Learn more",
    441: "Close",
    442: PRODUCT + " Installation",
    443: "Couldn't install " + PRODUCT + " on this computer.",
    444: "Your processor does not support SSE2.",
    445: "The processor doesn't support SSE3.",
}

# Texts a translation may leave as in English: the program's name, the
# mail edition's name (some languages keep it), the button "OK" and the
# empty entry.
SAME_AS_ENGLISH_ALLOWED = {400, 427, 433, 439, 446}

# Names and numbers every translation keeps as often as the English text
# has them.
KEPT = ("Zarvex", "Vessa", "CryptoPro", "SSE2", "SSE3", "XP", "Program Files",
        "%i", "\n", "600")


def links(text):
    """The link texts of "((" ... "))" mark-up; None when unbalanced."""
    found, rest = [], text
    while True:
        start = rest.find("((")
        if start < 0:
            return None if "))" in rest else found
        end = rest.find("))", start + 2)
        if end < 0 or "((" in rest[start + 2:end] or "))" in rest[:start]:
            return None
        found.append(rest[start + 2:end])
        rest = rest[end + 2:]


def looks_misdecoded(text):
    """UTF-8 read as a single-byte code page shows as "Ã©", "Ð¾" and the
    like; a bad byte sequence as U+FFFD."""
    return ("\ufffd" in text or re.search("[\u0080-\u009f]", text) or
            re.search("[\u00c2-\u00f4][\u0080-\u00bf]", text))


@unittest.skipUnless(EXE and os.path.exists(EXE), "the executable is not built")
class StringTablesTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        blocks = string_blocks(PeResources(EXE).resources())
        cls.blocks = blocks
        cls.tables = {}
        for language in LANGUAGES:
            table = {}
            for block in range(FIRST_ID // 16 + 1, LAST_ID // 16 + 2):
                strings = blocks.get((block, language))
                if strings is None:
                    continue
                for index, text in enumerate(strings):
                    table[(block - 1) * 16 + index] = text
            cls.tables[language] = table

    def test_blocks_26_to_29_exist_in_the_16_languages_only(self):
        languages = {language for (block, language) in self.blocks
                     if 26 <= block <= 29}
        self.assertEqual(languages, set(LANGUAGES))
        for language, code in LANGUAGES.items():
            for block in range(26, 30):
                self.assertIn((block, language), self.blocks, code)

    def test_every_id_is_there_and_439_is_empty(self):
        for language, code in LANGUAGES.items():
            table = self.tables[language]
            for string_id in range(FIRST_ID, LAST_ID + 1):
                with self.subTest(language=code, id=string_id):
                    text = table.get(string_id, "")
                    if string_id == EMPTY_ID:
                        self.assertEqual(text, "")
                    else:
                        self.assertNotEqual(text.strip(), "")
                        self.assertFalse(looks_misdecoded(text), text)
                        self.assertEqual(text, text.strip(" "))
            # Nothing after 451 in the last block.
            for string_id in range(LAST_ID + 1, 29 * 16):
                self.assertEqual(table.get(string_id, ""), "", code)

    def test_english_texts(self):
        english = self.tables[ENGLISH]
        for string_id, text in ENGLISH_TEXTS.items():
            self.assertEqual(english[string_id], text, string_id)
        self.assertEqual(english[431], english[432])
        for string_id in (419, 420):
            self.assertNotIn(NB, english[string_id])
        # The licence line: one sentence, the link in the mark-up, then ".".
        licence = english[LICENCE_ID]
        self.assertEqual(links(licence), ["License Agreement"])
        self.assertTrue(licence.endswith("))."))
        name = licence.replace("(", "").replace(")", "")
        self.assertRegex(name, r"^[A-Z][^.()]* License Agreement\.$")

    def test_translations_keep_mark_up_names_and_placeholders(self):
        english = self.tables[ENGLISH]
        for language, code in LANGUAGES.items():
            if language == ENGLISH:
                continue
            table = self.tables[language]
            for string_id in range(FIRST_ID, LAST_ID + 1):
                with self.subTest(language=code, id=string_id):
                    text, source = table[string_id], english[string_id]
                    self.assertEqual(len(links(text) or []),
                                     len(links(source)), text)
                    self.assertTrue(all(links(text) or [True]), text)
                    for kept in KEPT:
                        self.assertEqual(text.count(kept),
                                         source.count(kept), repr(kept))
                    self.assertEqual(re.findall(r"%.", text),
                                     re.findall(r"%.", source))
                    if string_id not in SAME_AS_ENGLISH_ALLOWED:
                        self.assertNotEqual(text, source, "not translated")
            self.assertEqual(table[431], table[432], code)


if __name__ == "__main__":
    unittest.main(verbosity=2)
