// Saving a chart to the chart file and loading it back, driven by the class descriptions:
// published properties in index order (sub-objects as dotted paths, the custom axes as a
// collection), then the custom properties each class adds, then the child components (the
// series, each with its function, then the tools).
//
// Loading parses the whole stream into a tree first, so a damaged file is refused before the
// chart changes; then a snapshot of the chart is taken and the tree applied. When applying
// fails, the chart is reset and the snapshot applied again.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <utility>

#include "core/base64.h"
#include "core/component.h"
#include "core/exceptions.h"
#include "core/messages.h"
#include "core/persistent.h"
#include "engine/axis.h"
#include "engine/axispanel.h"
#include "engine/function.h"
#include "engine/marks.h"
#include "engine/series.h"
#include "engine/tools.h"
#include "exchange/chartfile.h"
#include "exchange/chartfile_format.h"
#include "exchange/chartfile_text.h"
#include "exchange/chartfile_tree.h"
#include "exchange/messages.h"
#include "panel/messages.h"
#include "panel/panel.h"

namespace kiv {

using namespace chartfile;

namespace {

// Sub-objects inside sub-objects; the descriptions are trees far shallower than this.
constexpr int kMaxObjectDepth = 16;

// Raises the invalid-value error that every reading helper below uses for a value of the wrong
// kind. Props and Fixup catch it and pass its text to Error, so the handler decides whether that
// one property is skipped or the whole load fails.
[[noreturn]] void InvalidValue() { throw KivException(KivMsg_InvalidPropertyValue); }

// ---------------------------------------------------------------- Writing

class TChartWriter {
 public:
  // Writes a binary component stream into the writer's buffer. root_ is the chart itself: series
  // refer to its custom axes by index, and references are named relative to it.
  TChartWriter(TBinaryWriter& w, const TCustomAxisPanel& root) : w_(w), root_(root) {}

  // Layout: the signature, the class name and the name, then the property list closed by End. The
  // children follow, one after another. Each series carries its function as its only child, and
  // the final End closes the root's child list. The loader's TrailingData reads data blocks in
  // this same series order.
  void Root(const std::string& name) {
    w_.Bytes(kSignature.data(), kSignature.size());
    w_.ShortString(root_.ClassName());
    w_.ShortString(name);
    Properties(root_, "", 0);
    Custom(root_, "");
    w_.End();
    for (const TChartSeries* s : root_.SeriesList()) {
      Header(*s);
      if (const TKivFunction* f = s->FunctionType()) {
        Header(*f);
        // A function has no children, so this End closes its empty child list at once. The End
        // that follows closes the series' child list.
        w_.End();  // the function's children
      }
      w_.End();
    }
    // Tools come after all series and never have children, so each is closed right after its
    // header.
    for (const TKivCustomTool* t : root_.Tools()) {
      Header(*t);
      w_.End();
    }
    w_.End();
  }

 private:
  // A child component's header and properties (its children follow).
  void Header(const TComponent& c) {
    // Writes the child's class and name, then its properties, closed by End. The caller writes the
    // children and the End that closes them.
    w_.ShortString(c.ClassName());
    w_.ShortString(c.Name());
    Properties(c, "", 0);
    Custom(c, "");
    w_.End();
  }

  // Flattens sub-objects into dotted names: a Font inside Title gives properties named
  // "Title.Font.Size" and so on. The loader's Property walks those dots back through GetObject.
  // Sub-objects deeper than kMaxObjectDepth are dropped without notice.
  void Properties(const TPersistent& obj, const std::string& prefix, int depth) {
    for (const TPropInfo* p : obj.ClassInfo().Properties()) {
      if (p->Legacy) continue;
      if (p->Kind == TPropKind::Object) {
        if (depth >= kMaxObjectDepth || (p->Stored && !p->Stored(obj))) continue;
        // PeekObject is used when the description has one, otherwise GetObject. A property with
        // neither, or a null result, writes nothing.
        const TPersistent* sub = p->PeekObject  ? p->PeekObject(obj)
                                 : p->GetObject ? p->GetObject(obj)
                                                : nullptr;
        if (sub == nullptr) continue;
        const std::string path = prefix + p->Name;
        Properties(*sub, path + ".", depth + 1);
        Custom(*sub, path + ".");
        // The custom axes go out as one collection property named by the path, after the
        // sub-object's own properties. An empty collection is omitted, so loading such a file
        // leaves the chart's axes as they are.
        if (const auto* axes = dynamic_cast<const TChartCustomAxes*>(sub); axes && axes->Count() > 0)
          Collection(*axes, path);
        continue;
      }
      if (!IsPropertyStored(*p, obj)) continue;
      if (p->Kind == TPropKind::Reference) {
        // A reference is written as an identifier path, resolved later by the loader's Resolve.
        // Null targets, non-components and unnamed components give an empty path, and the property
        // is then omitted altogether.
        const std::string ref = ReferencePath(dynamic_cast<const TComponent*>(p->GetObject(obj)));
        if (ref.empty()) continue;
        Name(prefix, p->Name);
        w_.Ident(ref);
        continue;
      }
      Name(prefix, p->Name);
      Value(obj, *p);
    }
  }

  // Joins prefix and name, e.g. "Title.Font." and "Color" give "Title.Font.Color"; without a
  // prefix the name is written as is.
  void Name(const std::string& prefix, std::string_view name) {
    if (prefix.empty()) {
      w_.ShortString(name);
      return;
    }
    std::string full = prefix;
    full += name;
    w_.ShortString(full);
  }

  void Value(const TPersistent& obj, const TPropInfo& p) {
    switch (p.Kind) {
      case TPropKind::Integer: {
        const std::int64_t v = p.GetOrd(obj);
        const char* ident = nullptr;
        // Cursor and charset integers are written as identifiers when the tables know the value,
        // and as plain integers otherwise. IntegerOf on the reading side accepts both forms.
        if (p.Idents == TIntegerIdents::Cursor) ident = IdentOf(CursorIdents(), static_cast<std::int32_t>(v));
        if (p.Idents == TIntegerIdents::Charset)
          ident = IdentOf(CharsetIdents(), static_cast<std::int32_t>(v));
        if (ident != nullptr)
          w_.Ident(ident);
        else
          w_.Integer(v);
        break;
      }
      case TPropKind::Color: {
        const auto v = static_cast<std::int32_t>(p.GetOrd(obj));
        // Colors with a table name (IdentOf non-null) become identifiers; any other color is
        // written as its 32-bit integer.
        if (const char* ident = IdentOf(ColorIdents(), v))
          w_.Ident(ident);
        else
          w_.Integer(v);
        break;
      }
      case TPropKind::Boolean:
        w_.Boolean(p.GetOrd(obj) != 0);
        break;
      case TPropKind::Enumeration: {
        const std::string_view name = OrdinalName(p, p.GetOrd(obj));
        if (name.empty())
          w_.Integer(p.GetOrd(obj));  // an ordinal without a name reads back as invalid, not as another value
        else
          w_.Ident(name);
        break;
      }
      // A set is written as the vaSet tag, the name of each member bit, then a zero byte. For
      // example, mask 0b101 with names A, B, C writes "A", "C", 0. Only the first 32 bits that
      // have names are written, and the reader also refuses bits of 32 and above.
      case TPropKind::Set: {
        const auto mask = static_cast<std::uint64_t>(p.GetOrd(obj));
        w_.Tag(vaSet);
        for (int bit = 0; bit < 32 && bit < p.NameCount; ++bit)
          if (mask & (std::uint64_t{1} << bit)) w_.ShortString(p.Names[bit]);
        w_.Byte(0);
        break;
      }
      case TPropKind::Float:
        w_.Extended(p.GetFloat(obj));
        break;
      case TPropKind::String:
        w_.String(p.GetString(obj));
        break;
      // Object and Reference properties are written by Properties before Value is reached, so
      // nothing happens here.
      case TPropKind::Object:
      case TPropKind::Reference:
        break;
    }
  }

  // Each axis sits between ListBegin and End. Its properties start at depth 1, so the depth cap
  // counts from inside the collection. On load, Set's Object case clears the axes and adds one per
  // item.
  void Collection(const TChartCustomAxes& axes, const std::string& path) {
    w_.ShortString(path);
    w_.Tag(vaCollection);
    for (const TChartAxis* axis : axes) {
      w_.ListBegin();
      Properties(*axis, "", 1);
      Custom(*axis, "");
      w_.End();
    }
    w_.End();
  }

  // The properties a class adds to its published ones, ancestors' first.
  void Custom(const TPersistent& obj, const std::string& prefix) {
    if (const auto* c = dynamic_cast<const TComponent*>(&obj)) {
      // Taken as unsigned so that the shift by 16 brings in no sign bits. Left is the low half and
      // Top the high half, each written as a signed 16-bit value and omitted when zero. For
      // example, 0x00C80064 writes Left 100 and Top 200.
      const auto info = static_cast<std::uint32_t>(c->DesignInfo());
      if (info & 0xFFFF) {
        Name(prefix, "Left");
        w_.Integer(static_cast<std::int16_t>(info & 0xFFFF));
      }
      if (info >> 16) {
        Name(prefix, "Top");
        w_.Integer(static_cast<std::int16_t>(info >> 16));
      }
    }
    // The margins go out as a four-integer list in left, top, right, bottom order; the loader
    // refuses any other count.
    if (const auto* panel = dynamic_cast<const TCustomKivPanel*>(&obj);
        panel && panel->IsPrintMarginsStored()) {
      const TRect& m = panel->PrintMargins();
      Name(prefix, "PrintMargins");
      w_.ListBegin();
      for (std::int32_t v : {m.left, m.top, m.right, m.bottom}) w_.Integer(v);
      w_.End();
    }
    if (const auto* s = dynamic_cast<const TCustomChartSeries*>(&obj)) {
      if (!s->Identifier().empty()) {
        Name(prefix, "Identifier");
        w_.String(s->Identifier());
      }
      if (s->Style() != 0) {
        Name(prefix, "Style");
        w_.Integer(s->Style());
      }
    }
    if (const auto* s = dynamic_cast<const TChartSeries*>(&obj)) {
      // The source list is written only when a series has more than one data source.
      if (s->DataSources().size() > 1) {
        Name(prefix, "DataSources");
        w_.ListBegin();
        for (const std::string& name : s->DataSourceNames()) w_.String(name);
        w_.End();
      }
      // Custom axes are stored as their index in the chart's collection; -1 (not found, or no
      // collection) omits the property. The root's properties, and so its axes, are applied before
      // any series on load, so the index resolves there.
      const TChartCustomAxes* axes = root_.CustomAxes();
      const std::int32_t h = s->CustomHorizAxis() && axes ? axes->IndexOf(s->CustomHorizAxis()) : -1;
      const std::int32_t v = s->CustomVertAxis() && axes ? axes->IndexOf(s->CustomVertAxis()) : -1;
      if (h >= 0) {
        Name(prefix, "CustomHorizAxis");
        w_.Integer(h);
      }
      if (v >= 0) {
        Name(prefix, "CustomVertAxis");
        w_.Integer(v);
      }
      // After the vaBinary tag, a four-byte zero is written as a placeholder. WriteData then
      // appends the points, and the placeholder is overwritten with the count of bytes they took.
      // For example, 120 bytes of points make out.size() - at - 4 equal 120.
      if (s->IsDataStored()) {
        Name(prefix, "Data");
        // Written in place: the block of many points is not built apart and copied.
        std::vector<std::uint8_t>& out = w_.Buffer();
        w_.Tag(vaBinary);
        const std::size_t at = out.size();
        w_.Int32(0);
        s->WriteData(out);
        const std::int32_t size = Length32(out.size() - at - 4);
        std::memcpy(out.data() + at, &size, 4);
      }
    }
    // The items go in a separate block: a 32-bit count, then one list per item. A missing item
    // (Peek null) still gets an empty list, so later items keep their index. The inner writer
    // shares root_, so references inside items are named the same way.
    if (const auto* marks = dynamic_cast<const TSeriesMarks*>(&obj); marks && marks->IsItemsStored()) {
      Name(prefix, "Items");
      std::vector<std::uint8_t> block;
      TBinaryWriter bw(block);
      const TMarksItems& items = marks->Items();
      bw.Int32(items.Count());
      TChartWriter inner(bw, root_);
      for (std::int32_t i = 0; i < items.Count(); ++i) {
        bw.ListBegin();
        if (const TMarksItem* item = items.Peek(i)) inner.Properties(*item, "", 1);
        bw.End();
      }
      w_.Binary(block);
    }
    // AxisID is written only when the tool reports it as stored.
    if (const auto* tool = dynamic_cast<const TKivCustomToolAxis*>(&obj); tool && tool->IsAxisIDStored()) {
      Name(prefix, "AxisID");
      w_.Integer(tool->AxisID());
    }
  }

  // The root is "Owner"; the chart's series, functions and tools by their names; anything
  // else by its owner's path and its name. A component without a name cannot be named.
  std::string ReferencePath(const TComponent* c) const {
    if (c == nullptr) return {};
    if (c == &root_) return "Owner";
    if (c->Name().empty()) return {};
    if (c->Owner() == &root_ || IsChild(c)) return c->Name();
    if (c->Owner() != nullptr && !c->Owner()->Name().empty()) return c->Owner()->Name() + "." + c->Name();
    return c->Name() + ".Owner";
  }

  // Counts as the chart's own any series, function or tool in its lists, whoever owns it; such
  // components are referenced by bare name.
  bool IsChild(const TComponent* c) const {
    for (const TChartSeries* s : root_.SeriesList())
      if (s == c || s->FunctionType() == c) return true;
    for (const TKivCustomTool* t : root_.Tools())
      if (t == c) return true;
    return false;
  }

  // The writer whose buffer grows; Custom writes the series data straight into that buffer.
  TBinaryWriter& w_;
  const TCustomAxisPanel& root_;
};

// Sets the save flags of every series for the time of a save, and clears them again however
// the save ends.
class TSaveFlags {
 public:
  // Gives each series exactly one of the two flags: AlwaysStoreData when includeData is true,
  // NeverStoreData otherwise. The destructor clears both, so the flags do not outlast the save,
  // even when it throws.
  TSaveFlags(TCustomAxisPanel& chart, bool includeData) : chart_(chart) {
    for (TChartSeries* s : chart_.SeriesList()) {
      s->SetAlwaysStoreData(includeData);
      s->SetNeverStoreData(!includeData);
    }
  }
  ~TSaveFlags() {
    for (TChartSeries* s : chart_.SeriesList()) {
      s->SetAlwaysStoreData(false);
      s->SetNeverStoreData(false);
    }
  }
  // Not copyable, so the flags are cleared exactly once.
  TSaveFlags(const TSaveFlags&) = delete;
  TSaveFlags& operator=(const TSaveFlags&) = delete;

 private:
  TCustomAxisPanel& chart_;
};

// ---------------------------------------------------------------- Reading

std::string IdentText(const TStreamValue& v) {
  switch (v.Type) {
    case vaIdent:
      return v.Bytes;
    case vaNull:
      return "Null";
    case vaFalse:
      return "False";
    case vaTrue:
      return "True";
    case vaNil:
      return "nil";
    default:
      InvalidValue();
  }
}

// Accepts integers, extended, 4-byte single, 8-byte date (read as a double) and currency. Currency
// is a scaled integer, so an Int of 15000 gives 1.5. A value of the wrong size or kind is invalid.
double FloatOf(const TStreamValue& v) {
  double d = 0;
  if (v.IsInteger()) {
    d = static_cast<double>(v.Int);
  } else if (v.Type == vaExtended) {
    d = ExtendedToDouble(v.Extended());
  } else if (v.Type == vaSingle && v.Bytes.size() == 4) {
    float f;
    std::memcpy(&f, v.Bytes.data(), 4);
    d = f;
  } else if (v.Type == vaDate && v.Bytes.size() == 8) {
    std::memcpy(&d, v.Bytes.data(), 8);
  } else if (v.Type == vaCurrency) {
    d = static_cast<double>(v.Int) / 10000.0;
  } else {
    InvalidValue();
  }
  // Published settings are finite: an infinity or NaN would hang scales and label loops.
  if (!std::isfinite(d)) InvalidValue();
  return d;
}

// An integer passes through at full width. An identifier is accepted only when a table is given
// and contains it, so an empty span refuses every identifier.
std::int64_t IntegerOf(const TStreamValue& v, std::span<const TIdentEntry> idents) {
  if (v.IsInteger()) return v.Int;
  std::int32_t value = 0;
  if (v.Type == vaIdent && !idents.empty() && ValueOfIdent(idents, v.Bytes, value)) return value;
  InvalidValue();
}

// Applies a parsed tree to the chart. Errors go through Error to the handler, references wait in
// fixups_ until every component exists, and loaded_ lists what must get EndLoading at the end.
class TChartLoader {
 public:
  TChartLoader(TCustomAxisPanel& chart, const TChartReadErrorHandler& onError)
      : chart_(chart), onError_(onError) {}

  // Order: the chart begins loading, then its name and properties, then the children, then the
  // fixups, then EndLoading for every component in the order it began. The chart comes first in
  // that list.
  void Load(const TStreamNode& root) {
    chart_.BeginLoading();
    loaded_.push_back(&chart_);
    // The file's root name is taken only when the chart is not in design mode, has no name, and
    // the name is a valid identifier. Otherwise the chart keeps its own name.
    if (!chart_.IsDesigning() && chart_.Name().empty() && !root.Name.empty() && IsValidIdent(root.Name)) {
      try {
        chart_.SetName(root.Name);
      } catch (const KivException& e) {
        Error(e.what());
      }
    }
    Props(chart_, root.Props);
    for (const TStreamNode& child : root.Children) Child(child, nullptr);
    // References first, so that each component's Loaded sees its sources in place.
    for (const TFixup& f : fixups_) Fixup(f);
    // Each EndLoading failure is reported on its own, and the rest still end loading unless the
    // handler refuses.
    for (TComponent* c : loaded_) {
      try {
        c->EndLoading();
      } catch (const KivException& e) {
        Error(e.what());
      }
    }
  }

  // Bytes after the chart: one data block per series, in list order.
  void TrailingData(std::span<const std::uint8_t> bytes) {
    for (TChartSeries* s : chart_.SeriesList()) {
      if (bytes.empty()) break;
      const std::size_t n = DataBlockLength(bytes, std::max(0, s->ValuesList().Count() - 2));
      s->ReadData(bytes.first(n));
      bytes = bytes.subspan(n);
    }
  }

 private:
  // A reference met during Set: the object, its property, and the path text to resolve once all
  // children exist.
  struct TFixup {
    TPersistent* object;
    const TPropInfo* prop;
    std::string path;
  };

  // Without a handler every error is skipped. A refusal throws, which unwinds Load up to
  // LoadChart's restore.
  void Error(const std::string& message) {
    const bool ignore = onError_ ? onError_(message) : true;
    if (!ignore) throw KivException(message);
  }

  // Under a series only a function class is wanted, and only while the series has none yet. At the
  // top level a series or tool class is wanted. A refused node is skipped together with everything
  // inside it.
  void Child(const TStreamNode& node, TChartSeries* parentSeries) {
    const TClassInfo* info = FindClass(node.ClassName);
    const bool wanted = info != nullptr && info->Create != nullptr &&
                        (parentSeries != nullptr ? info->InheritsFrom(TKivFunction::Info)
                                                 : info->InheritsFrom(TChartSeries::Info) ||
                                                       info->InheritsFrom(TKivCustomTool::Info));
    if (!wanted || (parentSeries != nullptr && parentSeries->FunctionType() != nullptr)) {
      // The child and everything inside it are skipped.
      Error(FormatMessage(KivMsg_ClassNotFound, {node.ClassName}));
      return;
    }
    // made owns the new component until the chart or the series takes it. Every path that returns
    // early before a release destroys it here.
    std::unique_ptr<TPersistent> made;
    try {
      made = info->Create(&chart_);
    } catch (const KivException& e) {
      Error(e.what());
      return;
    }
    auto* component = dynamic_cast<TComponent*>(made.get());
    if (component == nullptr) {
      Error(FormatMessage(KivMsg_ClassNotFound, {node.ClassName}));
      return;
    }
    // A component without a name is allowed; an invalid name skips the node.
    if (!node.Name.empty()) {
      if (!IsValidIdent(node.Name)) {
        Error(FormatMessage(KivMsg_InvalidComponentName, {node.Name}));
        return;
      }
      try {
        component->SetName(node.Name);
      } catch (const KivException& e) {
        Error(e.what());
        return;
      }
    }
    // BeginLoading is called before the component is inserted. It joins loaded_ only after
    // insertion succeeds, so EndLoading runs only for inserted components.
    component->BeginLoading();
    TChartSeries* series = dynamic_cast<TChartSeries*>(component);
    try {
      if (parentSeries != nullptr) {
        made.release();
        parentSeries->SetFunction(static_cast<TKivFunction*>(component));
      } else if (series != nullptr) {
        chart_.AddSeries(series);
        made.release();
      } else {
        chart_.Tools().Add(static_cast<TKivCustomTool*>(component));
        made.release();
      }
    } catch (const KivException& e) {
      Error(e.what());
      return;
    }
    loaded_.push_back(component);
    Props(*component, node.Props);
    // Only series can have children; a child under a tool or function is reported and skipped.
    for (const TStreamNode& grandChild : node.Children) {
      if (series == nullptr) {
        Error(FormatMessage(KivMsg_ClassNotFound, {grandChild.ClassName}));
        continue;
      }
      Child(grandChild, series);
    }
  }

  // Each property is applied on its own, so one bad property does not stop the rest. Out-of-memory
  // is rethrown without asking the handler.
  void Props(TPersistent& root, const std::vector<TStreamProperty>& props) {
    for (const TStreamProperty& p : props) {
      try {
        Property(root, p);
      } catch (const std::bad_alloc&) {
        throw;
      } catch (const std::exception& e) {
        Error(e.what());
      }
    }
  }

  // For "Title.Font.Size", the loop follows Title, then Font, through GetObject, and "Size" is
  // looked up on the Font. A name that is not published there is tried with Custom. When neither
  // applies, the error names the full dotted path.
  void Property(TPersistent& root, const TStreamProperty& p) {
    TPersistent* obj = &root;
    std::string_view rest = p.Name;
    for (std::size_t dot = rest.find('.'); dot != std::string_view::npos; dot = rest.find('.')) {
      const TPropInfo* sub = obj->ClassInfo().FindProperty(rest.substr(0, dot));
      TPersistent* next =
          sub && sub->Kind == TPropKind::Object && sub->GetObject ? sub->GetObject(*obj) : nullptr;
      if (next == nullptr) throw KivException(FormatMessage(KivMsg_PropertyDoesNotExist, {p.Name}));
      obj = next;
      rest = rest.substr(dot + 1);
    }
    if (const TPropInfo* prop = obj->ClassInfo().FindProperty(rest)) {
      Set(*obj, *prop, p.Value);
      return;
    }
    if (!Custom(*obj, rest, p.Value))
      throw KivException(FormatMessage(KivMsg_PropertyDoesNotExist, {p.Name}));
  }

  // Read-only properties are refused before the value is examined.
  void Set(TPersistent& obj, const TPropInfo& p, const TStreamValue& v) {
    if (!p.IsWritable()) throw KivException(FormatMessage(KivMsg_PropertyIsReadOnly, {p.Name}));
    switch (p.Kind) {
      case TPropKind::Integer: {
        std::span<const TIdentEntry> idents;
        if (p.Idents == TIntegerIdents::Cursor) idents = CursorIdents();
        if (p.Idents == TIntegerIdents::Charset) idents = CharsetIdents();
        p.SetOrd(obj, IntegerOf(v, idents));
        break;
      }
      case TPropKind::Color:
        p.SetOrd(obj, static_cast<std::int32_t>(IntegerOf(v, ColorIdents())));
        break;
      case TPropKind::Boolean:
        if (v.Type != vaTrue && v.Type != vaFalse) InvalidValue();
        p.SetOrd(obj, v.Type == vaTrue ? 1 : 0);
        break;
      // Enumerations read names only: an integer is invalid here, which is why the writer's
      // integer for an unnamed ordinal fails on reading.
      case TPropKind::Enumeration: {
        const int ordinal = OrdinalByName(p, IdentText(v));
        if (ordinal < 0) InvalidValue();
        p.SetOrd(obj, ordinal);
        break;
      }
      // Unknown names and bits of 32 or more are invalid. A duplicated name only sets its bit
      // again.
      case TPropKind::Set: {
        if (v.Type != vaSet) InvalidValue();
        std::int64_t mask = 0;
        for (const std::string& name : v.Names) {
          const int bit = OrdinalByName(p, name);
          if (bit < 0 || bit >= 32) InvalidValue();
          mask |= std::int64_t{1} << bit;
        }
        p.SetOrd(obj, mask);
        break;
      }
      case TPropKind::Float:
        p.SetFloat(obj, FloatOf(v));
        break;
      case TPropKind::String:
        if (!v.IsString()) InvalidValue();
        p.SetString(obj, v.Text());
        break;
      // nil clears the reference at once; any other path is resolved in Fixup after all children
      // are built.
      case TPropKind::Reference:
        if (v.Type == vaNil) {
          p.SetObject(obj, nullptr);
        } else {
          fixups_.push_back({&obj, &p, IdentText(v)});
        }
        break;
      // The only object value accepted is the custom axes collection. It is cleared, then one axis
      // is added per item and that item's properties are applied to it.
      case TPropKind::Object: {
        auto* axes = p.GetObject ? dynamic_cast<TChartCustomAxes*>(p.GetObject(obj)) : nullptr;
        if (axes == nullptr || v.Type != vaCollection) InvalidValue();
        axes->Clear();
        for (const TStreamItem& item : v.Items) Props(*axes->Add(), item.Props);
        break;
      }
    }
  }

  // Reads what the writer's Custom writes. It returns false when the name is not one this object's
  // class takes.
  bool Custom(TPersistent& obj, std::string_view name, const TStreamValue& v) {
    auto* component = dynamic_cast<TComponent*>(&obj);
    if (component != nullptr && (SameText(name, "Left") || SameText(name, "Top"))) {
      // The value is cut to 16 bits and stored in its half, leaving the other half untouched; e.g.
      // Left -1 puts 0xFFFF in the low half.
      const auto half = static_cast<std::uint32_t>(static_cast<std::uint16_t>(IntegerOf(v, {})));
      auto info = static_cast<std::uint32_t>(component->DesignInfo());
      info = SameText(name, "Left") ? (info & 0xFFFF0000u) | half : (info & 0xFFFFu) | (half << 16);
      component->SetDesignInfo(static_cast<std::int32_t>(info));
      return true;
    }
    if (auto* panel = dynamic_cast<TCustomKivPanel*>(&obj); panel && SameText(name, "PrintMargins")) {
      if (v.Type != vaList || v.List.size() != 4) InvalidValue();
      std::int32_t m[4];
      for (int i = 0; i < 4; ++i) m[i] = static_cast<std::int32_t>(IntegerOf(v.List[i], {}));
      panel->SetPrintMargins({m[0], m[1], m[2], m[3]});
      return true;
    }
    if (auto* s = dynamic_cast<TCustomChartSeries*>(&obj)) {
      if (SameText(name, "Identifier")) {
        if (!v.IsString()) InvalidValue();
        s->SetIdentifier(v.Text());
        return true;
      }
      if (SameText(name, "Style")) {
        s->SetStyle(IntegerOf(v, {}));
        return true;
      }
    }
    if (auto* s = dynamic_cast<TChartSeries*>(&obj)) {
      if (SameText(name, "DataSources")) {
        if (v.Type != vaList) InvalidValue();
        std::vector<std::string> names;
        for (const TStreamValue& item : v.List) {
          if (!item.IsString()) InvalidValue();
          names.push_back(item.Text());
        }
        s->SetDataSourceNames(std::move(names));
        return true;
      }
      // The index is taken against the chart's custom axes, which the root's properties have
      // already filled; an index out of range is invalid.
      const bool horiz = SameText(name, "CustomHorizAxis");
      if (horiz || SameText(name, "CustomVertAxis")) {
        const std::int64_t index = IntegerOf(v, {});
        TChartCustomAxes* axes = chart_.CustomAxes();
        if (axes == nullptr || index < 0 || index >= axes->Count()) InvalidValue();
        TChartAxis* axis = axes->Items(static_cast<std::int32_t>(index));
        if (horiz)
          s->SetCustomHorizAxis(axis);
        else
          s->SetCustomVertAxis(axis);
        return true;
      }
      if (SameText(name, "Data")) {
        if (v.Type != vaBinary) InvalidValue();
        s->ReadData(v.Binary());
        return true;
      }
    }
    if (auto* marks = dynamic_cast<TSeriesMarks*>(&obj); marks && SameText(name, "Items")) {
      if (v.Type != vaBinary) InvalidValue();
      MarksItems(*marks, v.Binary());
      return true;
    }
    if (auto* tool = dynamic_cast<TKivCustomToolAxis*>(&obj); tool && SameText(name, "AxisID")) {
      tool->SetAxisID(static_cast<std::int32_t>(IntegerOf(v, {})));
      return true;
    }
    return false;
  }

  // The marks items block: a count, then per point a property list between tags 1 and 0.
  void MarksItems(TSeriesMarks& marks, std::span<const std::uint8_t> block) {
    TBinaryReader r(block);
    const std::size_t count = r.Count(2);
    std::vector<std::vector<TStreamProperty>> entries(count);
    for (std::size_t i = 0; i < count; ++i) {
      if (r.Byte() != vaList) throw KivException(KivMsg_InvalidStreamFormat);
      entries[i] = ParseBinaryProperties(r, TBadTagReport::Reader);
    }
    if (!r.AtEnd()) throw KivException(KivMsg_InvalidStreamFormat);
    marks.Items().Clear();
    for (std::size_t i = 0; i < count; ++i)
      if (!entries[i].empty()) Props(*marks.Items().Item(static_cast<std::int32_t>(i)), entries[i]);
    marks.Items().SetKeepOnClear(true);
  }

  // "Owner" is the chart. Otherwise "A.B" looks up B and "A.Owner" looks up A, among the
  // components the chart can find by name.
  TComponent* Resolve(std::string_view path) const {
    if (SameText(path, "Owner")) return &chart_;
    // "Name", "Owner.Name" or "Name.Owner": the chart's components are looked up by name.
    std::string_view name = path;
    if (const std::size_t dot = path.rfind('.'); dot != std::string_view::npos) {
      name = SameText(path.substr(dot + 1), "Owner") ? path.substr(0, dot) : path.substr(dot + 1);
    }
    return chart_.FindComponent(name);
  }

  // The target must exist and, when the property names a class, inherit from it; anything else is
  // reported through Error.
  void Fixup(const TFixup& f) {
    try {
      TComponent* target = Resolve(f.path);
      if (target == nullptr || (f.prop->ObjectClass && !target->InheritsFrom(*f.prop->ObjectClass)))
        throw KivException(KivMsg_InvalidPropertyValue);
      f.prop->SetObject(*f.object, target);
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception& e) {
      Error(e.what());
    }
  }

  // The length of one legacy data block at the start of bytes.
  static std::size_t DataBlockLength(std::span<const std::uint8_t> bytes, int extraLists) {
    TBinaryReader r(bytes);
    const std::uint8_t flags = r.Byte();
    std::size_t fixed = 8 + 8 * static_cast<std::size_t>(extraLists);
    if (flags & 1) fixed += 8;
    if (flags & 2) fixed += 4;
    if (flags & 8) fixed += 34;
    const std::size_t count = r.Count(fixed + ((flags & 4) ? 1 : 0));
    if (!(flags & 4)) {
      r.Bytes(count * fixed);
      return r.Position();
    }
    // The label sits after the fixed bytes that are not extra-list values and not the flag-8
    // bytes; the rest of the record follows it.
    const std::size_t before = fixed - 8 * static_cast<std::size_t>(extraLists) - ((flags & 8) ? 34 : 0);
    for (std::size_t i = 0; i < count; ++i) {
      r.Bytes(before);
      r.Bytes(r.Byte());
      r.Bytes(fixed - before);
    }
    return r.Position();
  }

  TCustomAxisPanel& chart_;
  TChartReadErrorHandler onError_;
  std::vector<TComponent*> loaded_;
  std::vector<TFixup> fixups_;
};

// The parsed chart stream and what follows it.
struct TParsedChart {
  TStreamNode Root;
  std::span<const std::uint8_t> Trailing;
};

// An empty input and a non-chart stream raise different errors. For binary, the header is skipped
// and the component parsed, and what remains becomes Trailing.
TParsedChart ParseChart(std::span<const std::uint8_t> data) {
  if (data.empty()) throw KivException(KivMsg_ChartFileEmpty);
  if (!IsChartStream(data)) throw KivException(KivMsg_ChartFileWrongFormat);
  TParsedChart parsed;
  if (IsBinaryChartStream(data)) {
    if (data.size() < kChartFileHeader.size()) RaiseReadError();
    TBinaryReader r(data.subspan(kChartFileHeader.size()));
    parsed.Root = ParseBinaryComponent(r, TBadTagReport::Reader);
    parsed.Trailing = data.subspan(kChartFileHeader.size() + r.Position());
  } else {
    parsed.Root =
        ParseTextComponent(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
  }
  return parsed;
}

// Takes the chart back to a new chart's state: no series, no tools, default settings.
void ResetChart(TCustomAxisPanel& chart) {
  chart.RemoveAllSeries();
  chart.Tools().Clear();
  if (chart.ClassInfo().Create == nullptr) return;
  const std::unique_ptr<TPersistent> fresh = chart.ClassInfo().Create(nullptr);
  AssignProperties(chart, *fresh);
}

// Reads the whole file; a failed open or a bad read both raise the cannot-open error.
std::vector<std::uint8_t> ReadFile(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) throw KivException(FormatMessage(KivMsg_CannotOpenFile, {fileName}));
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw KivException(FormatMessage(KivMsg_CannotOpenFile, {fileName}));
  return bytes;
}

// Truncates the target. The stream is checked after close, so a failed final flush is reported
// too.
void WriteFile(const std::string& fileName, std::span<const std::uint8_t> bytes) {
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  if (!out) throw KivException(FormatMessage(KivMsg_CannotCreateFile, {fileName}));
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw KivException(FormatMessage(KivMsg_CannotCreateFile, {fileName}));
}

}  // namespace

// Only '/' counts as a separator. "dir.v1/chart" gives "dir.v1/chart.kiv", while "chart.txt" and
// "chart." stay as they are.
std::string WithChartFileExtension(const std::string& fileName) {
  const std::size_t slash = fileName.find_last_of('/');
  const std::size_t dot = fileName.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return fileName;
  return fileName + "." + ChartFileExtension;
}

namespace {
// Writes the component from the signature on, without the file header.
void WriteRoot(TCustomAxisPanel& chart, std::vector<std::uint8_t>& out) {
  TBinaryWriter w(out);
  TChartWriter writer(w, chart);
  // Outside design mode the root is written without a name; the chart keeps its own.
  writer.Root(chart.IsDesigning() ? chart.Name() : std::string());
}
}  // namespace

// The flags scope closes before text conversion, so the series' flags are cleared by then. The
// text form is made from the finished binary.
std::vector<std::uint8_t> SaveChart(TCustomAxisPanel& chart, bool includeData, bool asText) {
  std::vector<std::uint8_t> out(kChartFileHeader.begin(), kChartFileHeader.end());
  {
    const TSaveFlags flags(chart, includeData);
    WriteRoot(chart, out);
  }
  if (asText) return ChartStreamToText(out);
  return out;
}

// No save flags are set here, so each series' own IsDataStored decides whether its points are
// written.
std::vector<std::uint8_t> SaveChartComponent(TCustomAxisPanel& chart) {
  std::vector<std::uint8_t> out;
  WriteRoot(chart, out);
  return out;
}

// Parses the whole component to check it and returns how far the reader got.
std::size_t ChartComponentSize(std::span<const std::uint8_t> data) {
  TBinaryReader r(data);
  ParseBinaryComponent(r, TBadTagReport::Reader);
  return r.Position();
}

// Prepends the file header so LoadChart sees a binary stream, and passes false so any bytes after
// the component are ignored.
void LoadChartComponent(TCustomAxisPanel* chart, std::span<const std::uint8_t> component,
                        const TChartReadErrorHandler& onError) {
  std::vector<std::uint8_t> file(kChartFileHeader.begin(), kChartFileHeader.end());
  file.insert(file.end(), component.begin(), component.end());
  LoadChart(chart, file, onError, false);
}

void SaveChartFile(TCustomAxisPanel& chart, const std::string& fileName, bool includeData, bool asText) {
  WriteFile(WithChartFileExtension(fileName), SaveChart(chart, includeData, asText));
}

void LoadChart(TCustomAxisPanel* chart, std::span<const std::uint8_t> data,
               const TChartReadErrorHandler& onError, bool readTrailingData) {
  if (chart == nullptr) throw KivException(KivMsg_ChartFileNoChart);
  // Every structural fault is found here, before the chart changes.
  const TParsedChart parsed = ParseChart(data);

  // The chart as it is, to come back to when applying fails: its settings as a file, and
  // the series' points moved aside whole (they are neither copied nor written).
  const std::vector<std::uint8_t> snapshot = SaveChart(*chart, false);
  // The list is copied before the series are removed. Each series' points are moved out together
  // with whether it had its own data, so the restore can give them back by position.
  const std::vector<TChartSeries*> series = chart->SeriesList();
  std::vector<bool> ownData;
  std::vector<TSeriesPoints> points;
  points.reserve(series.size());
  // When taking the points fails partway, the points already taken go back to their series before
  // the error passes on.
  try {
    for (TChartSeries* s : series) {
      ownData.push_back(s->HasOwnData());
      points.push_back(s->TakePoints());
    }
  } catch (...) {
    for (std::size_t i = 0; i < points.size(); ++i) series[i]->PutPoints(std::move(points[i]));
    throw;
  }

  // Repainting stays off while the series are replaced. Both paths restore the old setting, then
  // invalidate once.
  const bool autoRepaint = chart->AutoRepaint();
  chart->SetAutoRepaint(false);
  try {
    // The file replaces the series and the tools; settings it does not name stay.
    chart->RemoveAllSeries();
    chart->Tools().Clear();
    TChartLoader loader(*chart, onError);
    // Load throws when the handler refuses an error, and TrailingData throws on a damaged data
    // block; both lead to the restore below.
    loader.Load(parsed.Root);
    if (readTrailingData) loader.TrailingData(parsed.Trailing);
  } catch (...) {
    // The chart is reset and the snapshot, written by SaveChart, parsed and loaded with no
    // handler, so every error is skipped. The saved points are then returned by index, which pairs
    // them up only while the restored series come back in their old order.
    ResetChart(*chart);
    const TParsedChart before = ParseChart(snapshot);
    TChartLoader restorer(*chart, {});
    restorer.Load(before.Root);
    const std::vector<TChartSeries*>& restored = chart->SeriesList();
    for (std::size_t i = 0; i < points.size() && i < restored.size(); ++i) {
      restored[i]->PutPoints(std::move(points[i]));
      restored[i]->SetHasOwnData(ownData[i]);
    }
    chart->SetAutoRepaint(autoRepaint);
    chart->Invalidate();
    // The original exception passes on once the chart is restored.
    throw;
  }
  chart->SetAutoRepaint(autoRepaint);
  chart->Invalidate();
}

void LoadChartFile(TCustomAxisPanel* chart, const std::string& fileName,
                   const TChartReadErrorHandler& onError) {
  // A null chart is refused before the file is read.
  if (chart == nullptr) throw KivException(KivMsg_ChartFileNoChart);
  const std::vector<std::uint8_t> bytes = ReadFile(WithChartFileExtension(fileName));
  LoadChart(chart, bytes, onError, true);
}

// The source name is used as given, with no extension added. An empty file is refused, and a file
// already in the asked form is copied by the conversion.
void ConvertChartFile(const std::string& source, const std::string& target, bool toText) {
  const std::vector<std::uint8_t> bytes = ReadFile(source);
  if (bytes.empty()) throw KivException(KivMsg_ChartFileEmpty);
  WriteFile(target, toText ? ChartStreamToText(bytes) : ChartStreamToBinary(bytes));
}

// Base64 of the binary form; the text form is never exported here.
std::string SaveBase64Export(TCustomAxisPanel& chart, bool includeData) {
  return Base64Encode(SaveChart(chart, includeData));
}

// The decoded bytes go through LoadChart with trailing data read, so refusals and restores work as
// for a file.
void LoadBase64Import(TCustomAxisPanel* chart, std::string_view text, const TChartReadErrorHandler& onError) {
  LoadChart(chart, Base64Decode(text), onError, true);
}

}  // namespace kiv
