/*
 * Turns each late-bound call of a chart event into one text line for the line callback, then lets
 * the answer callback change the arguments. Invoke looks the dispid up in the events' type
 * information, and Format builds the line from the event's parameter names and Value's text for
 * each argument. IsPaintEvent decides whether that line is dropped while all_ is unset. The answer
 * callback runs for every known event, whether or not its line was logged.
 */
#include "automation/event_log.h"

#include <charconv>
#include <cstdio>

#include "automation/events.h"

namespace kiv::automation {

namespace {

// Wraps the text in double quotes. Quote, backslash, newline, carriage return and tab get their
// usual short escapes, and any other byte below 0x20 becomes \xHH in upper-case hex, so byte 0x01
// reads \x01. Bytes from 0x80 up pass through unchanged because the test is on unsigned char, so
// UTF-8 text stays readable.
std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
          out += hex;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::string Number(double v) {
  char text[32];
  const auto r = std::to_chars(text, text + sizeof text, v);
  return std::string(text, r.ptr);
}

// A by-reference argument is read through its reference so the log shows the value the engine
// passed in; a by-reference variant with a null reference is logged as itself. Dates print as
// their raw number, and every type not listed goes through ToI8. A conversion that throws logs "?"
// and does not stop the line.
std::string Value(const com::Variant& arg) {
  const com::Variant& v = (arg.Type() & com::VT_BYREF) && arg.RawRef() ? *arg.RawRef() : arg;
  try {
    switch (v.Type()) {
      case com::VT_BOOL:
        return v.ToBool() ? "true" : "false";
      case com::VT_R4:
      case com::VT_R8:
      case com::VT_DATE:
        return Number(v.ToR8());
      case com::VT_BSTR:
        return Quote(v.ToString());
      case com::VT_EMPTY:
        return "empty";
      default:
        return std::to_string(v.ToI8());
    }
  } catch (...) {
    return "?";
  }
}

}  // namespace

// Exact, case-sensitive comparison against each listed name in turn.
bool TEventLog::IsPaintEvent(std::string_view name) {
  static constexpr std::string_view kPaint[] = {"OnAfterDraw",
                                                "OnBeforeDrawSeries",
                                                "OnBeforeDrawAxes",
                                                "OnBeforeDrawChart",
                                                "OnGetAxisLabel",
                                                "OnGetNextAxisLabel",
                                                "OnGetLegendPos",
                                                "OnGetLegendRect",
                                                "OnGetLegendText",
                                                "OnGetSeriesMark",
                                                "OnGetSeriesPointerStyle",
                                                "OnGetSeriesContourLevel",
                                                "OnSeriesAfterDrawValues",
                                                "OnSeriesBeforeDrawValues",
                                                "OnSeriesContourBeforeDrawLevel"};
  for (std::string_view p : kPaint)
    if (p == name) return true;
  return false;
}

// Arguments beyond the described parameters are named by position, so an eighth argument with no
// description reads Arg7. An event with no arguments gives just its name.
std::string TEventLog::Format(const com::FuncDesc& event, std::span<const com::Variant> args) {
  std::string line = event.Name;
  for (std::size_t i = 0; i < args.size(); ++i) {
    line += ' ';
    line += i < event.Params.size() ? event.Params[i].Name : "Arg" + std::to_string(i);
    line += '=';
    line += Value(args[i]);
  }
  return line;
}

const com::TypeInfo* TEventLog::GetTypeInfo() { return &EventsInterface(); }

com::HRESULT TEventLog::GetIDsOfNames(std::string_view name, com::DISPID* id) {
  if (!id) return com::E_POINTER;
  const com::FuncDesc* f = EventsInterface().Find(name);
  if (!f) return com::DISP_E_UNKNOWNNAME;
  *id = f->Id;
  return com::S_OK;
}

// The call kind is ignored, and the result is cleared first so the caller never reads a stale
// value. An unknown dispid fails before either callback runs. line_ is tested because it may be
// empty, and answer_ runs after the line is written, so the log shows the arguments as they
// arrived, before any answer.
com::HRESULT TEventLog::Invoke(com::DISPID id, std::uint16_t, std::span<com::Variant> args,
                               com::Variant* result, com::ExcepInfo*, std::uint32_t*) {
  if (result) *result = com::Variant();
  const com::FuncDesc* f = EventsInterface().FindId(id);
  if (!f) return com::DISP_E_MEMBERNOTFOUND;
  if ((all_ || !IsPaintEvent(f->Name)) && line_) line_(Format(*f, args));
  if (answer_) answer_(*f, args);
  return com::S_OK;
}

}  // namespace kiv::automation
