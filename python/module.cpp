// The kivplot module: the chart control and every object it hands out, called by name through
// late binding, with no code per interface. Members read from the type library answer
// attribute access; a property without arguments is read at once, a method or an indexed
// property gives a callable that also takes [] for indexed reads and writes.
//
//   import kivplot as kv
//   chart = kv.Chart(width=600, height=400)
//   s = chart.Series(chart.AddSeries(kv.scLine))
//   s.AddXY(1, 2, "", kv.clKivColor)
//   chart.Legend.Font.Size = 12
//   kv.save_png(chart, "chart.png")
//
// Events reach a handler object through kivplot.connect(chart, handler): each event calls the
// handler's method of the same name, if it has one, with the event's arguments in order; an
// argument passed by reference arrives as a kivplot.Ref whose value the handler may change.
//
// Failures of the chart raise kivplot.Error (code, description, source); unknown names raise
// AttributeError, wrong arguments TypeError or OverflowError.
#include <pybind11/eval.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "automation/adapter.h"
#include "automation/events.h"
#include "automation/typelib.h"
#include "control/register_all.h"
#include "control/tchart.h"
#include "platform/com/dispatch.h"
#include "platform/gdi/bitmap.h"
#include "platform/image/image.h"
#include "platform/window/replay.h"

namespace py = pybind11;

namespace kiv::python {

namespace {

using com::ComPtr;
using com::Variant;

// Set once when the module is imported and never cleared, so C++ code can reach the Error and Ref
// classes that the module's own Python code defines, both when it raises failures and when it
// wraps by-reference event arguments.
py::module_* theModule = nullptr;

// The one Python class for every chart object. Names resolve through the object's type information
// on each access, so any interface works without code of its own.
struct Dispatch {
  ComPtr<com::IDispatch> object;
};

// A method or an indexed property bound to its object.
struct Member {
  // Holds the object so the member can still be invoked after the Dispatch it came from is gone;
  // desc points into that object's type information, as returned by Find.
  ComPtr<com::IDispatch> object;
  const com::FuncDesc* desc;
};

// Creates an instance of kivplot.Error by calling the module's class and sets it as the pending
// exception under its own type. Throwing error_already_set then makes pybind11 hand that exact
// instance to Python.
[[noreturn]] void RaiseKivError(com::HRESULT code, const std::string& description,
                                const std::string& source) {
  py::object error = theModule->attr("Error")(code, description, source);
  PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(error.ptr())), error.ptr());
  throw py::error_already_set();
}

// Prints the status as unsigned, so a negative failure code such as -2147467259 appears as
// 0x80004005 rather than with a sign; 16 chars hold the 10 printed plus the terminator.
std::string Hex(com::HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
  return text;
}

// ---- Values ---------------------------------------------------------------------------------

py::object ToPython(const Variant& v);

// An array of unsigned bytes becomes a single bytes object. Any other element type becomes a list
// with each element converted by ToPython, so arrays of variants that hold arrays convert
// recursively.
py::object ArrayToPython(const com::SafeArray& a) {
  if (a.ElementType() == com::VT_UI1) {
    const auto bytes = a.Bytes();
    return py::bytes(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  py::list out;
  for (std::size_t i = 0; i < a.Count(); ++i) out.append(ToPython(a.At(i)));
  return out;
}

// Arrays are tested first because the array flag combines with an element type. Dates come out as
// plain floats, and any type not listed (signed integers of every width, currency, errors) is read
// through RawInt as a signed Python int.
py::object ToPython(const Variant& v) {
  if (v.IsArray()) return v.RawArray() ? ArrayToPython(*v.RawArray()) : py::none();
  switch (v.Type()) {
    case com::VT_EMPTY:
    case com::VT_NULL:
      return py::none();
    case com::VT_BOOL:
      return py::bool_(v.RawInt() != 0);
    case com::VT_R4:
    case com::VT_R8:
    case com::VT_DATE:
      return py::float_(v.RawReal());
    case com::VT_BSTR:
      return py::str(v.ToString());
    case com::VT_DISPATCH:
      if (!v.RawDispatch()) return py::none();
      return py::cast(Dispatch{ComPtr<com::IDispatch>(v.RawDispatch())});
    case com::VT_UI8:
      // The cast keeps large unsigned values positive: a stored bit pattern of -1 reads as
      // 18446744073709551615, not -1.
      return py::int_(static_cast<std::uint64_t>(v.RawInt()));
    default:
      // A by-reference variant is followed one level and its target converted; other by-reference
      // types fall through to the integer read.
      if (v.Type() == (com::VT_BYREF | com::VT_VARIANT)) return ToPython(*v.RawRef());
      return py::int_(v.RawInt());
  }
}

// ---- Arrays of numbers, without a Python call per element ---------------------------------------

// One element of a buffer in the native byte order, as a double; false for a format that is
// not a single number.
template <class T>
double Read(const char* p) {
  // memcpy rather than a cast pointer, because buffer items need not be aligned for T.
  T v;
  std::memcpy(&v, p, sizeof v);
  return static_cast<double>(v);
}
using TReader = double (*)(const char*);
// A null format means unsigned bytes, per the buffer protocol. Only '@' and '=' are skipped, so
// "<d" or "2d" still has two characters and yields null, while "=d" with item size 8 yields
// Read<double>.
TReader ReaderFor(const char* format, Py_ssize_t itemSize) {
  if (!format) format = "B";
  if (*format == '@' || *format == '=') ++format;
  if (format[0] == '\0' || format[1] != '\0') return nullptr;
  // Checks the exporter's item size against the native type. With '=' the standard size applies,
  // and it can differ from the native one ('l' is 4 bytes standard but may be 8 natively), in
  // which case the buffer is refused.
  const auto sized = [&](TReader r, std::size_t size) {
    return itemSize == static_cast<Py_ssize_t>(size) ? r : nullptr;
  };
  switch (*format) {
    case 'd':
      return sized(Read<double>, sizeof(double));
    case 'f':
      return sized(Read<float>, sizeof(float));
    case 'b':
      return sized(Read<signed char>, 1);
    case 'B':
      return sized(Read<unsigned char>, 1);
    case 'h':
      return sized(Read<short>, sizeof(short));
    case 'H':
      return sized(Read<unsigned short>, sizeof(unsigned short));
    case 'i':
      return sized(Read<int>, sizeof(int));
    case 'I':
      return sized(Read<unsigned int>, sizeof(unsigned int));
    case 'l':
      return sized(Read<long>, sizeof(long));
    case 'L':
      return sized(Read<unsigned long>, sizeof(unsigned long));
    case 'q':
      return sized(Read<long long>, sizeof(long long));
    case 'Q':
      return sized(Read<unsigned long long>, sizeof(unsigned long long));
    default:
      return nullptr;
  }
}

// A one- or two-dimensional buffer of numbers (array('d'), numpy arrays, memoryviews) as an
// array of doubles, copied in one pass (one block when it already holds doubles); element
// [i, j] of a two-dimensional buffer is element [i, j] of the array.
bool BufferToArray(py::handle h, Variant& out) {
  // Any failure here returns false so FromPython can still try plain iteration; the error set by a
  // refused buffer request is cleared first so it does not leak out as a pending exception.
  if (!PyObject_CheckBuffer(h.ptr())) return false;
  Py_buffer view;
  if (PyObject_GetBuffer(h.ptr(), &view, PyBUF_FORMAT | PyBUF_STRIDES) != 0) {
    PyErr_Clear();
    return false;
  }
  // Releases the view on every return and on the ValueError below, so the exporter is never left
  // locked.
  struct Release {
    Py_buffer* v;
    ~Release() { PyBuffer_Release(v); }
  } release{&view};
  const TReader read = ReaderFor(view.format, view.itemsize);
  // A non-numeric format, a 0-d buffer or a three-dimensional array returns false and falls
  // through to the generic iteration in FromPython.
  if (!read || view.ndim < 1 || view.ndim > 2) return false;
  const Py_ssize_t n0 = view.shape[0], n1 = view.ndim == 2 ? view.shape[1] : 1;
  // Counts are checked before the casts to 32 bits so an oversized dimension raises ValueError
  // instead of being truncated into a smaller array.
  if (n0 > INT32_MAX || n1 > INT32_MAX) throw py::value_error("kivplot cannot pass an array that large");
  com::SafeArray a = view.ndim == 1 ? com::SafeArray::Vector(com::VT_R8, static_cast<std::uint32_t>(n0))
                                    : com::SafeArray(com::VT_R8, {{static_cast<std::uint32_t>(n0), 0},
                                                                  {static_cast<std::uint32_t>(n1), 0}});
  double* dst = a.Reals().data();
  const char* base = static_cast<const char*>(view.buf);
  const Py_ssize_t s0 = view.strides[0], s1 = view.ndim == 2 ? view.strides[1] : 0;
  // Comparing the reader pointer tells that the format is a native double. A contiguous array('d',
  // [1, 2, 3]) has stride 8 and is copied as one 24-byte block; a slice with stride 16 takes the
  // loop.
  if (view.ndim == 1 && read == ReaderFor("d", sizeof(double)) && s0 == sizeof(double)) {
    std::memcpy(dst, base, static_cast<std::size_t>(n0) * sizeof(double));
  } else {
    // The array's first index varies fastest in its storage.
    for (Py_ssize_t j = 0; j < n1; ++j)
      for (Py_ssize_t i = 0; i < n0; ++i) *dst++ = read(base + i * s0 + j * s1);
  }
  out = Variant(std::move(a));
  return true;
}

// A list or tuple of numbers as an array of doubles, read through the C API (no Python call
// per element); false when an element is not an int or a float.
bool NumbersToArray(py::handle h, Variant& out) {
  // The PySequence_Fast macros below are valid only for lists and tuples, which is why anything
  // else is refused here.
  if (!PyList_Check(h.ptr()) && !PyTuple_Check(h.ptr())) return false;
  const Py_ssize_t n = PySequence_Fast_GET_SIZE(h.ptr());
  if (n > INT32_MAX) throw py::value_error("kivplot cannot pass a list that large");
  PyObject** items = PySequence_Fast_ITEMS(h.ptr());
  com::SafeArray a = com::SafeArray::Vector(com::VT_R8, static_cast<std::uint32_t>(n));
  double* dst = a.Reals().data();
  for (Py_ssize_t i = 0; i < n; ++i) {
    PyObject* o = items[i];
    if (PyFloat_Check(o)) {
      dst[i] = PyFloat_AS_DOUBLE(o);
    } else if (PyLong_Check(o) && !PyBool_Check(o)) {
      dst[i] = PyLong_AsDouble(o);
      if (dst[i] == -1.0 && PyErr_Occurred()) {
        PyErr_Clear();
        return false;
      }
    } else {
      return false;
    }
  }
  out = Variant(std::move(a));
  return true;
}

// The order of the tests matters. bool precedes int because bool is a subclass of int; bytes
// precede the buffer test, which would otherwise turn them into doubles; str precedes the sequence
// test. An int of 3000000000 is outside 32 bits and becomes VT_I8.
Variant FromPython(py::handle h) {
  if (h.is_none()) return Variant();
  if (py::isinstance<py::bool_>(h)) return Variant(h.cast<bool>());
  if (py::isinstance<py::int_>(h)) {
    const auto value = h.cast<long long>();  // OverflowError beyond 64 bits
    if (value >= INT32_MIN && value <= INT32_MAX) return Variant(static_cast<std::int32_t>(value));
    return Variant::Of(com::VT_I8, value);
  }
  if (py::isinstance<py::float_>(h)) return Variant(h.cast<double>());
  if (py::isinstance<py::str>(h)) return Variant(h.cast<std::string>());
  if (py::isinstance<Dispatch>(h)) return Variant(h.cast<Dispatch&>().object.Get());
  if (py::isinstance<py::bytes>(h) || py::isinstance<py::bytearray>(h)) {
    const std::string bytes = py::isinstance<py::bytes>(h)
                                  ? std::string(h.cast<py::bytes>())
                                  : std::string(py::reinterpret_borrow<py::bytearray>(h));
    return Variant(
        com::SafeArray::FromBytes({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}));
  }
  // Lists and tuples of plain numbers take the fast path; buffers come next. Either failure leaves
  // numbers empty and continues below.
  if (Variant numbers; NumbersToArray(h, numbers) || BufferToArray(h, numbers)) return numbers;
  // The value is iterated once, so a generator is consumed. The array holds doubles only when
  // every converted element is I4, I8 or R8; [1, 2.5] gives doubles, ["a", 1] a variant array, and
  // an empty iterable an empty double array.
  if (py::isinstance<py::sequence>(h) || py::hasattr(h, "__iter__")) {
    std::vector<Variant> items;
    bool numbers = true;
    for (py::handle item : h) {
      items.push_back(FromPython(item));
      const com::VarType t = items.back().Type();
      numbers = numbers && (t == com::VT_I4 || t == com::VT_I8 || t == com::VT_R8);
    }
    com::SafeArray a = com::SafeArray::Vector(numbers ? com::VT_R8 : com::VT_VARIANT,
                                              static_cast<std::uint32_t>(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i) a.SetAt(i, items[i]);
    return Variant(std::move(a));
  }
  throw py::type_error("kivplot cannot pass a value of type " +
                       std::string(py::str(h.get_type().attr("__name__"))));
}

// ---- Calls ----------------------------------------------------------------------------------

const com::FuncDesc& Find(const Dispatch& d, const std::string& name) {
  // Objects without type information cannot be reached by name, so they raise AttributeError just
  // like an unknown name.
  com::DISPID id = 0;
  const com::TypeInfo* type = d.object->GetTypeInfo();
  if (!type || com::Failed(d.object->GetIDsOfNames(name, &id)))
    throw py::attribute_error("'" + (type ? type->Name : std::string("object")) + "' has no member '" + name +
                              "'");
  return *type->FindId(id);
}

// Maps the status codes to Python exceptions. argErr is the index the object reports, shown
// 1-based. RaiseKivError never returns, so none of the cases falls into the next.
py::object Invoke(com::IDispatch* object, const com::FuncDesc& f, std::uint16_t kind,
                  std::vector<Variant> args) {
  Variant result;
  com::ExcepInfo excep;
  std::uint32_t argErr = 0;
  const com::HRESULT hr = object->Invoke(f.Id, kind, args, &result, &excep, &argErr);
  if (com::Succeeded(hr)) return ToPython(result);
  const std::string member = f.Name;
  switch (hr) {
    case com::DISP_E_EXCEPTION:
      // The description and source come from the object. When its code is not a failure code,
      // E_UNEXPECTED is used so that Error.code always carries a failure.
      RaiseKivError(com::Failed(excep.Code) ? excep.Code : com::E_UNEXPECTED, excep.Description,
                    excep.Source);
    case com::DISP_E_MEMBERNOTFOUND:
      throw py::attribute_error(
          member + (kind & com::DISPATCH_PROPERTYPUT ? " cannot be written" : " cannot be read"));
    case com::DISP_E_BADPARAMCOUNT:
      throw py::type_error(member + ": wrong number of arguments");
    case com::DISP_E_PARAMNOTOPTIONAL:
      throw py::type_error(member + ": a required argument is missing");
    case com::DISP_E_TYPEMISMATCH:
      throw py::type_error(member + ": argument " + std::to_string(argErr + 1) + " has the wrong type");
    case com::DISP_E_OVERFLOW:
      throw py::value_error(member + ": argument " + std::to_string(argErr + 1) + " is out of range");
    default:
      RaiseKivError(hr, member + " failed with status " + Hex(hr), "");
  }
}

// Only positional arguments are converted, each in order.
std::vector<Variant> Arguments(const py::args& args) {
  std::vector<Variant> out;
  for (py::handle a : args) out.push_back(FromPython(a));
  return out;
}

// chart.X[1, 2] arrives as the tuple (1, 2) and passes two index arguments; a single key, even a
// list, passes one.
std::vector<Variant> Index(const py::object& key) {
  std::vector<Variant> out;
  if (py::isinstance<py::tuple>(key)) {
    for (py::handle k : key) out.push_back(FromPython(k));
  } else {
    out.push_back(FromPython(key));
  }
  return out;
}

// A property without parameters is read at once. A method or an indexed property instead returns a
// Member, so naming a method without calling it invokes nothing.
py::object GetAttribute(const Dispatch& d, const std::string& name) {
  const com::FuncDesc& f = Find(d, name);
  if (f.IsProperty() && f.Params.empty()) {
    if (!f.CanGet()) throw py::attribute_error(name + " cannot be read");
    return Invoke(d.object.Get(), f, com::DISPATCH_PROPERTYGET, {});
  }
  return py::cast(Member{d.object, &f});
}

// Only writable properties without parameters can be assigned as attributes. An indexed one raises
// TypeError with the [index] form as a hint, and methods and read-only properties raise
// AttributeError.
void SetAttribute(const Dispatch& d, const std::string& name, const py::object& value) {
  const com::FuncDesc& f = Find(d, name);
  if (!f.IsProperty() || !f.CanPut()) throw py::attribute_error(name + " cannot be written");
  if (!f.Params.empty()) throw py::type_error(name + " takes an index: use " + name + "[index] = value");
  Invoke(d.object.Get(), f, com::DISPATCH_PROPERTYPUT, {FromPython(value)});
}

std::string Signature(const com::FuncDesc& f) { return com::PrintMember(f); }

// ---- The chart ------------------------------------------------------------------------------

TTChart& ControlOf(const Dispatch& d) {
  // QueryInterface tells the chart control from any other object it hands out, such as a legend,
  // which raises TypeError here.
  void* out = nullptr;
  if (!d.object || com::Failed(d.object->QueryInterface(ITChart::InterfaceId, &out)))
    throw py::type_error("not a kivplot chart");
  auto* chart = static_cast<ITChart*>(out);
  chart->Release();  // the caller's reference keeps it alive
  return static_cast<TTChart&>(*chart);
}

// Positions the chart at the origin with the requested size and hands out the control as its
// ITChart interface.
Dispatch NewChart(int width, int height) {
  auto control = com::MakeCom<TTChart>();
  control->Chart().SetBounds(0, 0, width, height);
  return Dispatch{ComPtr<com::IDispatch>(static_cast<ITChart*>(control.Get()))};
}

// Draws the whole chart on its own colour as the background. Failures while drawing or writing the
// file become kivplot.Error with E_FAIL and source "kivplot".
void SavePng(const Dispatch& chart, const std::string& fileName) {
  TChartChart& c = ControlOf(chart).Chart();
  try {
    const auto bitmap = c.CreateBitmap(c.Color(), {0, 0, c.Width(), c.Height()});
    image::WritePng(*bitmap, fileName);
  } catch (const std::exception& e) {
    RaiseKivError(com::E_FAIL, e.what(), "kivplot");
  }
}

// ---- Events ---------------------------------------------------------------------------------

// A late-bound event sink that calls the handler's methods named like the events. An error
// raised by a handler is reported as unraisable (printed with its traceback) and the event is
// dropped, as for any failing sink.
class HandlerSink final : public com::ComObject<com::IDispatch> {
 public:
  // The handler is any Python object; its methods are looked up by event name each time an event
  // fires, so methods added after connect are still called.
  explicit HandlerSink(py::object handler) : handler_(std::move(handler)) {}
  // Dropping the last reference to a Python object needs the GIL, and the sink's final release can
  // come from C++ code that does not hold it.
  ~HandlerSink() override {
    py::gil_scoped_acquire gil;
    handler_ = py::object();
  }

  const com::TypeInfo* GetTypeInfo() override { return &automation::EventsInterface(); }
  // Names and ids come from the events interface, not from the handler, so the chart can resolve
  // every event whatever the handler defines.
  com::HRESULT GetIDsOfNames(std::string_view name, com::DISPID* id) override {
    const com::FuncDesc* f = automation::EventsInterface().Find(name);
    if (!f || !id) return com::DISP_E_UNKNOWNNAME;
    *id = f->Id;
    return com::S_OK;
  }
  // A handler without the event's method acknowledges it with S_OK. After the call each Ref's
  // value is converted back through the reference, so setting ref.value = True answers the chart.
  // A Ref value that cannot be converted raises TypeError, which the second catch returns without
  // printing.
  com::HRESULT Invoke(com::DISPID id, std::uint16_t, std::span<Variant> args, Variant* result,
                      com::ExcepInfo* excep, std::uint32_t*) override {
    if (result) *result = Variant();
    const com::FuncDesc* f = automation::EventsInterface().FindId(id);
    if (!f) return com::DISP_E_MEMBERNOTFOUND;
    py::gil_scoped_acquire gil;
    try {
      if (!py::hasattr(handler_, f->Name.c_str())) return com::S_OK;
      py::object method = handler_.attr(f->Name.c_str());
      py::tuple values(args.size());
      std::vector<py::object> refs(args.size());
      for (std::size_t i = 0; i < args.size(); ++i) {
        const bool byRef = (args[i].Type() & com::VT_BYREF) != 0;
        py::object value = ToPython(byRef ? *args[i].RawRef() : args[i]);
        if (byRef) refs[i] = theModule->attr("Ref")(value);
        values[i] = byRef ? refs[i] : value;
      }
      method(*values);
      for (std::size_t i = 0; i < args.size(); ++i)
        if (refs[i]) *args[i].RawRef() = FromPython(refs[i].attr("value"));
      return com::S_OK;
    } catch (py::error_already_set& e) {
      if (excep) *excep = {com::E_FAIL, "kivplot", e.what()};
      e.discard_as_unraisable(f->Name.c_str());
      return com::DISP_E_EXCEPTION;
    } catch (const std::exception& e) {
      if (excep) *excep = {com::E_FAIL, "kivplot", e.what()};
      return com::DISP_E_EXCEPTION;
    }
  }

 private:
  py::object handler_;
};

// Passing None advises a null sink, which disconnects; otherwise a new sink is built on every
// call.
void Connect(const Dispatch& chart, const py::object& handler) {
  TTChart& control = ControlOf(chart);
  if (handler.is_none()) {
    control.Advise(nullptr);
    return;
  }
  control.Advise(com::MakeCom<HandlerSink>(handler).Get());
}

// Errors from parsing the script or playing it into the chart's window reach Python as ValueError.
void Replay(const Dispatch& chart, const std::string& script) {
  TChartChart& c = ControlOf(chart).Chart();
  try {
    win::PlayReplay(c.Window(), win::ParseReplay(script));
  } catch (const std::exception& e) {
    throw py::value_error(e.what());
  }
}

}  // namespace

}  // namespace kiv::python

PYBIND11_MODULE(kivplot, m) {
  using namespace kiv::python;
  namespace com = kiv::com;
  theModule = new py::module_(m);  // kept for the life of the process
  // Runs before any chart can be created through Chart below.
  kiv::RegisterAll();

  m.doc() = "Charts through the kivplot object model";
  // Defines Error and Ref in the module's namespace, where RaiseKivError and the event sink look
  // them up by name.
  py::exec(R"py(
class Error(Exception):
    """A failure reported by the chart: its status code, message and the interface that failed."""
    def __init__(self, code, description, source=""):
        super().__init__(code, description)
        self.code = code
        self.description = description
        self.source = source
    def __str__(self):
        return "%s (status 0x%08X)" % (self.description, self.code & 0xFFFFFFFF)

class Ref:
    """An event argument passed by reference: change value to answer the chart."""
    __slots__ = ("value",)
    def __init__(self, value):
        self.value = value
    def __repr__(self):
        return "Ref(%r)" % (self.value,)
)py",
           m.attr("__dict__"));

  // pybind11 calls __getattr__ only after normal lookup fails, while __setattr__ takes every
  // assignment, so no Python attribute can be stored on a Dispatch.
  py::class_<Dispatch>(m, "Dispatch", "An object of the chart: its members are those of its interface")
      .def("__getattr__", &GetAttribute)
      .def("__setattr__", &SetAttribute)
      .def("__dir__",
           [](const Dispatch& d) {
             py::list names;
             if (const com::TypeInfo* t = d.object->GetTypeInfo())
               for (const com::FuncDesc* f : t->AllMembers()) names.append(f->Name);
             return names;
           })
      .def("__repr__", [](const Dispatch& d) {
        const com::TypeInfo* t = d.object->GetTypeInfo();
        return "<" + (t ? t->Name : std::string("IDispatch")) + ">";
      });

  py::class_<Member>(m, "Member", "A method, or a property that takes an index")
      .def("__call__",
           [](const Member& mb, const py::args& args) {
             // Calling a property reads it with the arguments as its index, so p(1) reads the same
             // as p[1].
             const std::uint16_t kind =
                 mb.desc->IsProperty() ? com::DISPATCH_PROPERTYGET : com::DISPATCH_METHOD;
             return Invoke(mb.object.Get(), *mb.desc, kind, Arguments(args));
           })
      .def("__getitem__",
           [](const Member& mb, const py::object& key) {
             if (!mb.desc->IsProperty()) throw py::type_error(mb.desc->Name + " is a method");
             return Invoke(mb.object.Get(), *mb.desc, com::DISPATCH_PROPERTYGET, Index(key));
           })
      .def("__setitem__",
           [](const Member& mb, const py::object& key, const py::object& value) {
             // The index arguments come first and the new value last.
             if (!mb.desc->IsProperty() || !mb.desc->CanPut())
               throw py::attribute_error(mb.desc->Name + " cannot be written");
             std::vector<kiv::com::Variant> args = Index(key);
             args.push_back(FromPython(value));
             Invoke(mb.object.Get(), *mb.desc, com::DISPATCH_PROPERTYPUT, std::move(args));
           })
      .def_property_readonly("__doc__", [](const Member& mb) { return Signature(*mb.desc); })
      .def("__repr__", [](const Member& mb) { return "<member " + Signature(*mb.desc) + ">"; });

  // The enumerations: each value as a module constant, and each enumeration as a namespace.
  py::object ns = py::module_::import("types").attr("SimpleNamespace");
  // A value whose name is already taken (Error, Ref, or a value of an earlier enumeration) becomes
  // no module constant and is reached only through its enumeration's namespace.
  for (const com::EnumDesc& e : kiv::automation::Library().Enums) {
    py::dict values;
    for (const auto& [name, value] : e.Values) {
      values[py::str(name)] = value;
      if (!py::hasattr(m, name.c_str())) m.attr(name.c_str()) = value;
    }
    m.attr(e.Name.c_str()) = ns(**values);
  }

  // Without arguments the chart is 400 by 250 pixels.
  m.def("Chart", &NewChart, py::arg("width") = 400, py::arg("height") = 250,
        "A new chart control (ITChart) with a chart of the given size in pixels");
  m.def("save_png", &SavePng, py::arg("chart"), py::arg("filename"), "Draws the chart into a PNG file");
  m.def("connect", &Connect, py::arg("chart"), py::arg("handler"),
        "Sends the chart's events to the handler's methods named like them (None disconnects)");
  m.def("replay", &Replay, py::arg("chart"), py::arg("script"),
        "Plays input into the chart's window: lines such as 'down left 100 80', 'move 150 90', "
        "'up left 150 90', 'wheel down 120 100', 'key u'");
}
