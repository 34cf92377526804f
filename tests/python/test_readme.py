"""The README's export example, run as it stands; its pictures are read back by Pillow."""
import contextlib
import io
import os
import pathlib
import re
import tempfile
import unittest

from PIL import Image

README = pathlib.Path(__file__).resolve().parents[2] / "README.md"


def example(marker):
    """The first Python block after the marker comment of the README."""
    text = README.read_text(encoding="utf-8")
    start = text.index(marker)
    return re.search(r"```python\n(.*?)```", text[start:], re.S).group(1)


class ReadmeExample(unittest.TestCase):
    def test_export_example_runs_and_its_pictures_read_back(self):
        code = example("tests/python/test_readme.py")
        with tempfile.TemporaryDirectory() as folder:
            here = os.getcwd()
            os.chdir(folder)
            try:
                out = io.StringIO()
                names = {}
                with contextlib.redirect_stdout(out):
                    exec(compile(code, "README.md", "exec"), names)
                with Image.open("rainfall.png") as png:
                    self.assertEqual((png.format, png.size), ("PNG", (300, 200)))
                with Image.open("copy.png") as copy:
                    self.assertEqual((copy.format, copy.size), ("PNG", (600, 400)))
                    # The reloaded chart draws its bars: more than the background and the text.
                    self.assertGreater(len(copy.convert("RGB").getcolors(1 << 20)), 3)
                with Image.open(io.BytesIO(names["jpeg_bytes"])) as jpeg:
                    self.assertEqual((jpeg.format, jpeg.size), ("JPEG", (600, 400)))
                self.assertTrue(pathlib.Path("rainfall.kiv").read_bytes().startswith(b"\x60\x30"))
                self.assertIn("J,61\nF,48\n", out.getvalue().replace("\r", ""))
            finally:
                os.chdir(here)


if __name__ == "__main__":
    unittest.main()
