"""The kivplot module over the object model: values, members, errors and a picture."""
import os
import tempfile
import unittest

import kivplot as kv


class ValuesAndMembers(unittest.TestCase):
    def setUp(self):
        self.chart = kv.Chart(width=320, height=200)

    def test_properties_read_and_write_through_late_binding(self):
        chart = self.chart
        self.assertEqual(chart.Width, 320)
        chart.AutoRepaint = 1  # any non-zero value is true; it reads back as True
        self.assertIs(chart.AutoRepaint, True)
        chart.Header.Text = "Sales \u20ac"
        self.assertEqual(chart.Header.Text, "Sales \u20ac")
        chart.Legend.Font.Size = 12
        self.assertEqual(chart.Legend.Font.Size, 12)
        self.assertEqual(repr(chart.Legend), "<ILegend>")
        self.assertIn("Alignment", dir(chart.Legend))

    def test_constants_come_from_the_type_library(self):
        self.assertEqual(kv.scLine, 0)
        self.assertEqual(kv.scTower, 44)
        self.assertEqual(kv.mbMiddle, 4)
        self.assertEqual(kv.clKivColor, 0x20000000)
        self.assertEqual(kv.ELegendAlignment.laBottom, 3)

    def test_errors(self):
        chart = self.chart
        with self.assertRaises(AttributeError):
            chart.NoSuchMember
        with self.assertRaises(AttributeError):
            chart.ChartLink = 5  # read-only
        with self.assertRaises(TypeError):
            chart.Width = "wide"
        with self.assertRaises(kv.Error) as caught:
            chart.Series(0)
        self.assertEqual(caught.exception.code & 0xFFFFFFFF, 0x8000FFFF)
        self.assertEqual(caught.exception.description, "List index out of bounds (0)")

    def test_chart_level_operations_and_series_adapters(self):
        chart = self.chart
        self.assertEqual(chart.AddSeries(kv.scLine), 0)
        with self.assertRaises(kv.Error) as caught:
            chart.AddSeries(99)  # no such kind: nothing is added
        self.assertEqual(caught.exception.description, "List index out of bounds (99)")
        self.assertEqual(chart.SeriesCount, 1)
        first, second = chart.Series(0), chart.aSeries(0)
        first.Title = "renamed"
        self.assertEqual(second.Title, "renamed")  # two adapters, one series
        second.AddXY(1, 2)
        self.assertEqual(first.Count, 1)
        self.assertEqual(first.PointValue[0], 2)
        first.PointValue[0] = 5.5
        self.assertEqual(second.YValues.Value[0], 5.5)
        chart.RemoveSeries(0)
        with self.assertRaises(kv.Error) as caught:
            first.Title  # its series is gone
        self.assertEqual(caught.exception.code & 0xFFFFFFFF, 0x80010108)
        self.assertTrue(caught.exception.description.startswith("The object behind "))


class Pictures(unittest.TestCase):
    def test_two_series_chart_as_png(self):
        from PIL import Image

        chart = kv.Chart(width=400, height=300)
        chart.Header.Text = "Two series"
        chart.Panel.Color = 0xFFFFFF
        chart.Aspect.View3D = False
        area = chart.Series(chart.AddSeries(kv.scArea))
        line = chart.Series(chart.AddSeries(kv.scLine))
        for x, y in enumerate([3, 5, 4, 6, 7]):
            area.AddXY(x, y, "", kv.clKivColor)
            line.AddXY(x, y - 1)
        area.Color = 0x0000FF  # red, as 0x00BBGGRR
        line.Color = 0xFF0000  # blue
        self.assertEqual(chart.SeriesCount, 2)

        out = os.environ.get("KIV_TEST_OUT") or tempfile.gettempdir()
        os.makedirs(out, exist_ok=True)
        path = os.path.join(out, "python-two-series.png")
        kv.save_png(chart, path)
        with Image.open(path) as picture:
            self.assertEqual(picture.size, (400, 300))
            rgb = picture.convert("RGB")
            width, height = rgb.size
            colours = {rgb.getpixel((x, y)) for x in range(width) for y in range(height)}
            self.assertIn((255, 0, 0), colours)  # the area
            self.assertIn((0, 0, 255), colours)  # the line
            self.assertEqual(rgb.getpixel((2, 2)), (255, 255, 255))  # the panel


if __name__ == "__main__":
    unittest.main()
