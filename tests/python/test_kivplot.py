"""The kivplot module over the object model: values, members, errors and a picture."""
import array
import os
import tempfile
import unittest

try:
    import numpy
except ImportError:  # optional: buffers of numpy arrays are tested when it is there
    numpy = None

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


class Events(unittest.TestCase):
    def setUp(self):
        self.chart = kv.Chart(width=400, height=300)
        self.chart.Aspect.View3D = False
        self.chart.Legend.Visible = False
        self.series = self.chart.Series(self.chart.AddSeries(kv.scPoint))
        for x in range(11):
            self.series.AddXY(x * 10, x * 10)

    def test_handler_methods_named_like_events_answer_by_reference(self):
        chart, series = self.chart, self.series
        seen = []

        class Handler:
            def OnSeriesBeforeAdd(self, index, more):
                seen.append(("add", index, more.value))
                more.value = False  # refuse the point

            def OnMouseDown(self, button, shift, x, y):
                seen.append(("down", button, shift, x, y))

            def OnZoom(self):
                seen.append(("zoom",))

        kv.connect(chart, Handler())
        series.AddXY(200, 1)
        self.assertEqual(series.Count, 11)
        self.assertIn(("add", 0, True), seen)
        kv.replay(chart, "down middle 20 30 shift ctrl\nup middle 20 30")
        self.assertIn(("down", kv.mbMiddle, kv.ssShift, 20, 30), seen)

        # Without a sink a press in the chart area starts no zoom; with one it does.
        kv.connect(chart, None)
        chart.Repaint()
        drag = "down left 120 100\nmove 160 130\nmove 220 180\nup left 220 180"
        kv.replay(chart, drag)
        self.assertTrue(chart.Axis.Left.Automatic)
        kv.connect(chart, Handler())
        kv.replay(chart, drag)
        self.assertIn(("zoom",), seen)
        self.assertFalse(chart.Axis.Left.Automatic)

    def test_stop_mouse_in_a_series_click_and_errors_in_handlers(self):
        chart = self.chart
        clicks = []

        class Handler:
            def OnClickSeries(self, series, index, button, shift, x, y):
                clicks.append(("series", series, index))
                chart.StopMouse()

            def OnClickBackground(self, button, shift, x, y):
                clicks.append(("background",))

            broken = True

            def OnGetAxisLabel(self, axis, series, index, text):
                if Handler.broken:
                    Handler.broken = False
                    raise RuntimeError("a broken handler (printed once, as this test expects)")

        # Points so dense that the middle of the chart is on one of them.
        dense = chart.Series(chart.AddSeries(kv.scPoint))
        for x in range(0, 101, 2):
            for y in range(0, 101, 2):
                dense.AddXY(x, y)
        kv.connect(chart, Handler())
        chart.Repaint()  # the broken handler is reported and the chart still draws
        kv.replay(chart, "down left 200 150\nmove 230 170\nmove 260 190\nup left 260 190")
        self.assertEqual([c[:2] for c in clicks], [("series", 1)])
        self.assertTrue(chart.Axis.Left.Automatic)


class SeriesArrays(unittest.TestCase):
    def setUp(self):
        self.chart = kv.Chart()

    def points(self, s):
        return [(s.XValues.Value[i], s.YValues.Value[i]) for i in range(s.Count)]

    def test_add_array_takes_lists_tuples_and_buffers_alike(self):
        values = [3.5, -1.0, 2.25, 1e300, 0.0]
        sources = [values, tuple(values), array.array("d", values), memoryview(array.array("d", values))]
        if numpy is not None:
            sources += [numpy.array(values), numpy.repeat(numpy.array(values), 2)[::2]]  # strided
        expected = [(float(i), v) for i, v in enumerate(values)]
        for source in sources:
            s = self.chart.Series(self.chart.AddSeries(kv.scLine))
            s.AddArray(len(values), source)
            self.assertEqual(self.points(s), expected, type(source).__name__)
        ints = self.chart.Series(self.chart.AddSeries(kv.scLine))
        ints.AddArray(3, array.array("i", [4, 5, 6]), [10, 20, 30])
        self.assertEqual(self.points(ints), [(10.0, 4.0), (20.0, 5.0), (30.0, 6.0)])
        if numpy is not None:
            strided = self.chart.Series(self.chart.AddSeries(kv.scLine))
            strided.AddArray(3, numpy.arange(6, dtype=numpy.int64)[::2])
            self.assertEqual(self.points(strided), [(0.0, 0.0), (1.0, 2.0), (2.0, 4.0)])

    def test_add_array_keeps_exactly_the_points_given(self):
        s = self.chart.Series(self.chart.AddSeries(kv.scBar))
        s.FillSampleValues(10)
        s.AddArray(3, [7, 8, 9])
        self.assertEqual(self.points(s), [(0.0, 7.0), (1.0, 8.0), (2.0, 9.0)])
        with self.assertRaises(kv.Error):
            s.AddArray(5, [1, 2])  # fewer values than asked for: nothing changes
        self.assertEqual(s.Count, 3)
        with self.assertRaises(kv.Error):
            s.AddArray(2, ["a", "b"])
        self.assertEqual(s.Count, 3)

    def test_kinds_views_and_functions(self):
        chart = self.chart
        donut = chart.Series(chart.AddSeries(kv.scDonut))
        self.assertEqual(donut.SeriesType, 25)
        donut.asDonut.DonutPercent = 40
        self.assertEqual(donut.asDonut.DonutPercent, 40)
        line = chart.Series(chart.AddSeries(kv.scLine))
        with self.assertRaises(kv.Error) as caught:
            line.asPie
        self.assertEqual(caught.exception.description, "Invalid class typecast")
        line.SetFunction(kv.tfAverage)
        self.assertEqual(repr(line.FunctionType), "<IAverageFunction>")
        tools = chart.Tools
        self.assertEqual(repr(tools.Items(tools.Add(kv.tcCursor))), "<ICursorTool>")


class ChartParts(unittest.TestCase):
    def setUp(self):
        self.chart = kv.Chart(width=320, height=200)

    def test_custom_axes(self):
        axes = self.chart.Axis
        self.assertIsNone(axes.Custom(0))
        self.assertEqual(axes.CustomCount, 0)
        self.assertEqual(axes.AddCustom(True), 0)
        axes.Custom(0).Labels.Angle = 90
        self.assertEqual(axes.Custom(0).Labels.Angle, 90)
        axes.RemoveCustom(0)
        self.assertEqual(axes.CustomCount, 0)

    def test_canvas_environment_and_printer(self):
        chart = self.chart
        chart.ChartRect(10, 20, 109, 119)
        self.assertEqual(chart.Canvas.Width, 100)
        self.assertEqual(chart.Environment.DecimalSeparator, ".")
        printer = chart.Printer
        printer.MarginLeft = 5
        self.assertIs(printer.PrintProportional, False)
        printer.Detail = 20
        self.assertEqual(printer.Detail, 20)
        with self.assertRaises(kv.Error) as caught:
            printer.PageWidth
        self.assertEqual(caught.exception.description, "No printer is installed")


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


class Exchange(unittest.TestCase):
    def test_chart_bytes_round_trip_through_python_bytes(self):
        chart = kv.Chart(width=300, height=200)
        s = chart.Series(chart.AddSeries(kv.scLine))
        for x, y in enumerate([3, 5, 4]):
            s.AddXY(x, y)
        data = chart.Export.Stream(kv.stKivTemplate)
        self.assertIsInstance(data, bytes)
        self.assertEqual(data, chart.Export.asNative.SaveToStream(True))
        other = kv.Chart(width=300, height=200)
        for nothing in (5, "text", None):  # no array: passed over
            other.Import.LoadFromStream(nothing)
        self.assertEqual(other.SeriesCount, 0)
        other.Import.LoadFromStream(data)
        self.assertEqual(other.Series(0).YValues.Value[1], 5)
        with self.assertRaises(kv.Error) as caught:
            other.Import.LoadFromStream(b"not a chart")
        self.assertEqual(caught.exception.description, "Wrong *.kiv file format")
        self.assertEqual(other.SeriesCount, 1)  # the chart keeps what it had
        with self.assertRaises(kv.Error) as caught:
            chart.Export.asPDF
        self.assertEqual(caught.exception.description, "Class TPDFExportFormat not found")


if __name__ == "__main__":
    unittest.main()
