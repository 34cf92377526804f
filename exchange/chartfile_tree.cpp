/*
 * Reads and writes the binary form of a component stream as a tree of nodes, properties and tagged
 * values. A private recursive-descent parser walks a TBinaryReader: a component is an optional
 * flags byte, then class and name short strings, then properties up to a null tag, then child
 * components up to another null tag. Each value is chosen by its one-byte tag. Lists and
 * collections recurse with a depth count capped by kMaxValueDepth, and components with one capped
 * by kMaxComponentDepth. The writer emits the same layout in the same order, so its output is what
 * the parser expects.
 */
#include "exchange/chartfile_tree.h"

#include <cstring>

#include "core/exceptions.h"
#include "core/messages.h"
#include "exchange/messages.h"

namespace kiv::chartfile {

// A non-empty View, as set by the binary parser, wins; otherwise the payload held in Bytes is
// exposed.
std::span<const std::uint8_t> TStreamValue::Binary() const {
  if (!View.empty()) return View;
  return {reinterpret_cast<const std::uint8_t*>(Bytes.data()), Bytes.size()};
}

std::string TStreamValue::Text() const {
  if (Type == vaWString) {
    // Bytes holds raw UTF-16 code units, so an odd trailing byte is dropped: 5 bytes give 2 units,
    // of which 4 bytes are copied.
    std::u16string wide(Bytes.size() / 2, u'\0');
    std::memcpy(wide.data(), Bytes.data(), wide.size() * 2);
    return Utf16ToUtf8(wide);
  }
  return ValidUtf8(Bytes);
}

TExtended TStreamValue::Extended() const {
  TExtended e{};
  // Only a payload of exactly the size of TExtended is copied; any other size yields the
  // zero-initialised value.
  if (Bytes.size() == e.size()) std::memcpy(e.data(), Bytes.data(), e.size());
  return e;
}

// ---------------------------------------------------------------- Binary parsing

namespace {

class TParser {
 public:
  TParser(TBinaryReader& r, TBadTagReport report) : r_(r), report_(report) {}

  TStreamNode Component(int depth) {
    if (depth > kMaxComponentDepth) throw KivException(KivMsg_NestedTooDeeply);
    TStreamNode node;
    std::uint8_t b = r_.Peek();
    // A byte whose high nibble is 0xF0 marks a flags prefix, with the flags in its low nibble; any
    // other byte already starts the class name.
    if ((b & 0xF0) == 0xF0) {
      r_.Byte();
      node.Flags = b & 0x0F;
      if (node.Flags & ffChildPos) {
        const TStreamValue pos = Value(0);
        // ChildPos is read as a full tagged value, so any of the integer tags is accepted, but
        // only an integer.
        if (!pos.IsInteger()) throw KivException(KivMsg_InvalidStreamFormat);
        node.ChildPos = pos.Int;
      }
    }
    node.ClassName = r_.ShortString();
    node.Name = r_.ShortString();
    // Kept only so BadTag can name the component in its message.
    component_ = node.Name;
    while (r_.Peek() != vaNull) node.Props.push_back(Property());
    // Consumes the null tag that ends the property list; the loop below and the Byte at its end do
    // the same for the children.
    r_.Byte();
    while (r_.Peek() != vaNull) {
      node.Children.push_back(Component(depth + 1));
    }
    r_.Byte();
    return node;
  }

  // Starts each component property at value depth 0, so the nesting cap counts from each property
  // anew.
  TStreamProperty Property() {
    TStreamProperty p;
    p.Name = r_.ShortString();
    property_ = p.Name;
    p.Value = Value(0);
    return p;
  }

  // Used for collection items, so the caller's depth carries into their nested values.
  std::vector<TStreamProperty> Properties(int depth) {
    std::vector<TStreamProperty> props;
    while (r_.Peek() != vaNull) {
      TStreamProperty p;
      p.Name = r_.ShortString();
      property_ = p.Name;
      p.Value = Value(depth);
      props.push_back(std::move(p));
    }
    r_.Byte();
    return props;
  }

  TStreamValue Value(int depth) {
    TStreamValue v;
    const std::uint8_t tag = r_.Byte();
    if (tag > kLastValueType) BadTag(tag);
    v.Type = static_cast<TValueType>(tag);
    switch (v.Type) {
      case vaNull:
      case vaFalse:
      case vaTrue:
      case vaNil:
        break;
      case vaList:
        if (depth >= kMaxValueDepth) throw KivException(KivMsg_NestedTooDeeply);
        while (r_.Peek() != vaNull) v.List.push_back(Value(depth + 1));
        r_.Byte();
        break;
      case vaInt8:
        // The cast sign-extends, so 0xFF reads as -1.
        v.Int = static_cast<std::int8_t>(r_.Byte());
        break;
      case vaInt16:
        v.Int = r_.Int16();
        break;
      case vaInt32:
        v.Int = r_.Int32();
        break;
      case vaInt64:
      case vaCurrency:
        v.Int = r_.Int64();
        break;
      case vaExtended:
        Raw(v, 10);
        break;
      case vaSingle:
        Raw(v, 4);
        break;
      case vaDate:
        Raw(v, 8);
        break;
      case vaString:
      case vaIdent:
        v.Bytes = r_.ShortString();
        break;
      case vaLString:
      case vaUTF8String:
        Raw(v, r_.Count(1));
        break;
      case vaWString:
        // The count is in UTF-16 units, so 3 units read 6 bytes.
        Raw(v, r_.Count(2) * 2);
        break;
      case vaBinary:
        // The value refers to the reader's data through a span, so that data must outlive the
        // returned tree.
        v.View = r_.Bytes(r_.Count(1));
        break;
      case vaSet:
        for (;;) {
          std::string_view name = r_.ShortString();
          // A set's name list ends at the first empty name.
          if (name.empty()) break;
          v.Names.emplace_back(name);
        }
        break;
      case vaCollection:
        if (depth >= kMaxValueDepth) throw KivException(KivMsg_NestedTooDeeply);
        while (r_.Peek() != vaNull) {
          TStreamItem item;
          const std::uint8_t t = r_.Peek();
          // An item may begin with an integer index; after it, a vaList tag must open the item's
          // properties or the stream is rejected.
          if (t == vaInt8 || t == vaInt16 || t == vaInt32 || t == vaInt64) {
            item.HasIndex = true;
            item.Index = Value(depth + 1).Int;
          }
          if (r_.Byte() != vaList) throw KivException(KivMsg_InvalidStreamFormat);
          item.Props = Properties(depth + 1);
          v.Items.push_back(std::move(item));
        }
        r_.Byte();
        break;
    }
    return v;
  }

 private:
  void Raw(TStreamValue& v, std::size_t n) {
    const auto b = r_.Bytes(n);
    v.Bytes.assign(reinterpret_cast<const char*>(b.data()), b.size());
  }

  [[noreturn]] void BadTag(std::uint8_t tag) {
    // In Reader mode the message is generic; otherwise it names component.property and the numeric
    // tag.
    if (report_ == TBadTagReport::Reader) throw KivException(KivMsg_InvalidPropertyValue);
    throw KivException(
        FormatMessage(KivMsg_PropertyReadError, {component_, ".", property_, std::to_string(tag)}));
  }

  TBinaryReader& r_;
  TBadTagReport report_;
  std::string component_;
  std::string property_;
};

}  // namespace

TStreamNode ParseBinaryComponent(TBinaryReader& reader, TBadTagReport report) {
  // Asking for at most Left() bytes makes a stream shorter than the signature fail with the format
  // error.
  const auto sig = reader.Bytes(std::min<std::size_t>(4, reader.Left()));
  if (sig.size() != 4 || std::memcmp(sig.data(), kSignature.data(), 4) != 0)
    throw KivException(KivMsg_InvalidStreamFormat);
  TParser parser(reader, report);
  return parser.Component(0);
}

// Unlike ParseBinaryComponent, this and ParseBinaryProperties expect no signature.
TStreamValue ParseBinaryValue(TBinaryReader& reader, TBadTagReport report) {
  TParser parser(reader, report);
  return parser.Value(0);
}

std::vector<TStreamProperty> ParseBinaryProperties(TBinaryReader& reader, TBadTagReport report) {
  TParser parser(reader, report);
  return parser.Properties(0);
}

// ---------------------------------------------------------------- Binary writing

void WriteBinaryValue(TBinaryWriter& w, const TStreamValue& v) {
  // The tag comes first, then the payload laid out as TParser::Value reads it.
  w.Tag(v.Type);
  switch (v.Type) {
    case vaNull:
    case vaFalse:
    case vaTrue:
    case vaNil:
      break;
    case vaList:
      for (const TStreamValue& item : v.List) WriteBinaryValue(w, item);
      w.End();
      break;
    case vaInt8:
      // Only the low byte is written; the parser sign-extends it back.
      w.Byte(static_cast<std::uint8_t>(v.Int));
      break;
    case vaInt16:
      w.Int16(static_cast<std::int16_t>(v.Int));
      break;
    case vaInt32:
      w.Int32(static_cast<std::int32_t>(v.Int));
      break;
    case vaInt64:
    case vaCurrency:
      w.Int64(v.Int);
      break;
    case vaExtended:
    case vaSingle:
    case vaDate:
      w.Bytes(v.Bytes.data(), v.Bytes.size());
      break;
    case vaString:
    case vaIdent:
      w.ShortString(v.Bytes);
      break;
    case vaLString:
    case vaUTF8String:
      w.Int32(Length32(v.Bytes.size()));
      w.Bytes(v.Bytes.data(), v.Bytes.size());
      break;
    case vaWString:
      // Writes the unit count, then the bytes rounded down to an even length: 7 bytes give 3 units
      // and 6 bytes.
      w.Int32(Length32(v.Bytes.size() / 2));
      w.Bytes(v.Bytes.data(), v.Bytes.size() / 2 * 2);
      break;
    case vaBinary: {
      const auto b = v.Binary();
      w.Int32(Length32(b.size()));
      w.Bytes(b.data(), b.size());
      break;
    }
    case vaSet:
      for (const std::string& name : v.Names) w.ShortString(name);
      // The zero byte ends the name list.
      w.Byte(0);
      break;
    case vaCollection:
      for (const TStreamItem& item : v.Items) {
        // The index goes out through Integer, and the parser accepts any of the four integer tags
        // in front of the list.
        if (item.HasIndex) w.Integer(item.Index);
        w.ListBegin();
        for (const TStreamProperty& p : item.Props) {
          w.ShortString(p.Name);
          WriteBinaryValue(w, p.Value);
        }
        w.End();
      }
      w.End();
      break;
  }
}

void WriteBinaryComponent(TBinaryWriter& w, const TStreamNode& node) {
  w.Bytes(kSignature.data(), kSignature.size());
  struct Local {
    static void Component(TBinaryWriter& w, const TStreamNode& n) {
      // Flags are written only when non-zero, matching the parser's optional 0xF0 prefix.
      if (n.Flags != 0) {
        w.Byte(static_cast<std::uint8_t>(0xF0 | n.Flags));
        if (n.Flags & ffChildPos) w.Integer(n.ChildPos);
      }
      w.ShortString(n.ClassName);
      w.ShortString(n.Name);
      for (const TStreamProperty& p : n.Props) {
        w.ShortString(p.Name);
        WriteBinaryValue(w, p.Value);
      }
      // Ends the properties; the End after the children ends the child list.
      w.End();
      for (const TStreamNode& c : n.Children) Component(w, c);
      w.End();
    }
  };
  Local::Component(w, node);
}

}  // namespace kiv::chartfile
