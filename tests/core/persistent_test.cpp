/*
 * Tests the published-property machinery on a small class hierarchy. Each class exposes a static
 * TClassInfo whose Props table is built from getter and setter pairs with the prop:: helpers. The
 * tests read that metadata back through FindProperty and IsPropertyStored, copy objects with
 * Assign and CloneObject, create them by name through the class registry, and read and write them
 * by path with GetPropValue and SetPropValue. TSample carries one property of each kind, a
 * TSubSample created on demand and a write-only legacy property. TLoudSample redeclares Style with
 * a new default, and TOther has no creator and no properties, so it drives the failure paths.
 * TSampleComponent covers owner-managed lifetime and references cleared by free notification.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/component.h"
#include "core/exceptions.h"
#include "core/notify.h"
#include "core/propbuild.h"
#include "core/propvalue.h"
#include "core/types.h"

using namespace kiv;

namespace {

// A small hierarchy exercising every kind of published property.
enum TSampleStyle { ssPlain, ssFancy, ssLoud };
enum TSampleFlag { sfA, sfB, sfC };

// Sub-object with one integer property; the notification test shows that an unchanged Size sends
// nothing and a change reports this object as the sender.
class TSubSample : public TNotifyPersistent {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  using TNotifyPersistent::TNotifyPersistent;
  int Size() const { return size_; }
  void SetSize(int v) { Store(size_, v); }
  // Copies published properties only from a TSubSample or a descendant; any other source goes to
  // the base Assign.
  void Assign(const TPersistent& source) override {
    if (source.InheritsFrom(Info))
      AssignProperties(*this, source);
    else
      TNotifyPersistent::Assign(source);
  }

 private:
  // Starts at 0, the default declared in kSubProps, so a fresh object has nothing stored.
  int size_ = 0;
};

// Holds one field per property kind, and every setter goes through Store, so the callback given to
// the constructor fires only on real changes.
class TSample : public TNotifyPersistent {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  using TNotifyPersistent::TNotifyPersistent;

  int Width() const { return width_; }
  void SetWidth(int v) { Store(width_, v); }
  bool Visible() const { return visible_; }
  void SetVisible(bool v) { Store(visible_, v); }
  TSampleStyle Style() const { return style_; }
  void SetStyle(TSampleStyle v) { Store(style_, v); }
  std::uint32_t Flags() const { return flags_; }
  void SetFlags(std::uint32_t v) { Store(flags_, v); }
  double Ratio() const { return ratio_; }
  void SetRatio(double v) { Store(ratio_, v); }
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& v) { Store(caption_, v); }
  TColor Color() const { return color_; }
  void SetColor(TColor v) { Store(color_, v); }
  // Stored condition for Color, which has no declared default: the colour is written only when it
  // differs from the initial clRed.
  bool IsColorStored() const { return color_ != clRed; }

  // Created on first read; assigning none frees it.
  TSubSample* Sub() const {
    // The const_cast lets this const accessor create the sub-object from ForwardTo(); the
    // notification test shows the sub-object's changes reaching the parent's callback, with the
    // sub-object itself as sender.
    if (!sub_) sub_ = std::make_unique<TSubSample>(const_cast<TSample*>(this)->ForwardTo());
    return sub_.get();
  }
  // Returns the sub-object without creating it; the Assign test relies on this to check that
  // copying leaves absent sub-objects absent.
  TSubSample* PeekSub() const { return sub_.get(); }
  // A non-null value is copied into the existing or newly made sub-object rather than adopted, so
  // the pointer stays the same; null frees it, and the next Sub() call makes a fresh one with Size
  // 0.
  void SetSub(TSubSample* v) {
    if (v)
      Sub()->Assign(*v);
    else
      sub_.reset();
  }
  // Write-only target of the legacy OldSize property: it narrows the 64-bit value to int and
  // forwards it to the sub-object's Size, creating the sub-object if needed.
  void SetOldSize(std::int64_t v) { Sub()->SetSize(static_cast<int>(v)); }

  void Assign(const TPersistent& source) override {
    // A source that is not a TSample goes to the base class, which the unrelated-class test shows
    // throwing.
    if (!source.InheritsFrom(Info)) return TNotifyPersistent::Assign(source);
    // BeginUpdate and EndUpdate batch every property change into one notification, and the Assign
    // test counts exactly one change even though many fields differ.
    BeginUpdate();
    AssignProperties(*this, source);
    EndUpdate();
  }

 private:
  // These initial values match the defaults in kSampleProps (Width 1, Visible true, Style ssPlain,
  // Flags 0), so a fresh object reports none of them as stored.
  int width_ = 1;
  bool visible_ = true;
  TSampleStyle style_ = ssPlain;
  std::uint32_t flags_ = 0;
  double ratio_ = 0;
  std::string caption_;
  TColor color_ = clRed;
  // Declared mutable so that the const Sub() accessor can create the sub-object on first read.
  mutable std::unique_ptr<TSubSample> sub_;
};

class TLoudSample : public TSample {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  // Setting ssLoud here matches the default redeclared in kLoudProps, so Style is not stored for a
  // fresh instance.
  TLoudSample() { SetStyle(ssLoud); }
  int Extra() const { return extra_; }
  void SetExtra(int v) { Store(extra_, v); }

 private:
  int extra_ = 0;
};

// Has no Create entry and an empty property table, so cloning it or creating it by name fails, and
// assigning between it and TSample fails both ways.
class TOther : public TPersistent {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
};

class TSampleComponent : public TComponent {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  using TComponent::TComponent;
  TSampleComponent* Partner() const { return partner_; }
  // Moves the free-notification link: the old partner stops notifying this component and the new
  // one starts, so deleting the partner later calls Notification here.
  void SetPartner(TSampleComponent* p) {
    if (partner_) RemoveFreeNotification(partner_);
    partner_ = p;
    if (p) FreeNotification(p);
  }

 protected:
  void Notification(TComponent* c, TOperation op) override {
    TComponent::Notification(c, op);
    // Drops the reference when the partner is being removed, so Partner() does not keep a pointer
    // to a destroyed component.
    if (op == TOperation::opRemove && c == partner_) partner_ = nullptr;
  }

 private:
  TSampleComponent* partner_ = nullptr;
};

// Name tables indexed by enum value, through which text such as "ssFancy" or "[sfA, sfC]" is
// mapped; the bad-value test shows that index 3 for Style and the bit value 8 for Flags fall
// outside them and are rejected.
const char* const kStyleNames[] = {"ssPlain", "ssFancy", "ssLoud"};
const char* const kFlagNames[] = {"sfA", "sfB", "sfC"};

constexpr TPropInfo kSubProps[] = {prop::Int<TSubSample, &TSubSample::Size, &TSubSample::SetSize>("Size", 0)};

// Declaration order is the published order. Ratio, Caption and Color have no explicit default;
// Color uses a stored function instead. Sub is an object property typed by TSubSample::Info, and
// OldSize is legacy, with a setter only.
constexpr TPropInfo kSampleProps[] = {
    prop::Int<TSample, &TSample::Width, &TSample::SetWidth>("Width", 1),
    prop::Bool<TSample, &TSample::Visible, &TSample::SetVisible>("Visible", true),
    prop::Enum<TSample, &TSample::Style, &TSample::SetStyle>("Style", kStyleNames, ssPlain),
    prop::SetOf<TSample, &TSample::Flags, &TSample::SetFlags>("Flags", kFlagNames, 0),
    prop::Float<TSample, &TSample::Ratio, &TSample::SetRatio>("Ratio"),
    prop::String<TSample, &TSample::Caption, &TSample::SetCaption>("Caption"),
    prop::Color<TSample, &TSample::Color, &TSample::SetColor>("Color").WithStored(
        prop::Stored<TSample, &TSample::IsColorStored>),
    prop::Object<TSample, &TSample::Sub, &TSample::SetSub, &TSample::PeekSub>("Sub", TSubSample::Info),
    prop::LegacyOrdinal<TSample, &TSample::SetOldSize>("OldSize", TPropKind::Integer),
};

// Extra is new, while Style redeclares the inherited property with the default ssLoud; the first
// test shows that Style keeps its inherited place and Extra goes after the parent's list.
constexpr TPropInfo kLoudProps[] = {
    prop::Int<TLoudSample, &TLoudSample::Extra, &TLoudSample::SetExtra>("Extra", 0),
    prop::Enum<TSample, &TSample::Style, &TSample::SetStyle>("Style", kStyleNames, ssLoud),
};

constexpr TPropInfo kComponentProps[] = {
    prop::Reference<TSampleComponent, &TSampleComponent::Partner, &TSampleComponent::SetPartner>(
        "Partner", TSampleComponent::Info),
};

}  // namespace

// Each Info points at its parent, and the tests show InheritsFrom and the inherited-first property
// order following that chain.
constinit const TClassInfo TSubSample::Info{.Name = "TSubSample",
                                            .Parent = &TNotifyPersistent::Info,
                                            .Create = prop::New<TSubSample>,
                                            .Props = kSubProps};
constinit const TClassInfo TSample::Info{.Name = "TSample",
                                         .Parent = &TNotifyPersistent::Info,
                                         .Create = prop::New<TSample>,
                                         .Props = kSampleProps};
constinit const TClassInfo TLoudSample::Info{
    .Name = "TLoudSample", .Parent = &TSample::Info, .Create = prop::New<TLoudSample>, .Props = kLoudProps};
// With no Create function, CloneObject and CreateClass both fail with "Cannot create TOther".
constinit const TClassInfo TOther::Info{.Name = "TOther", .Parent = &TPersistent::Info, .Props = {}};
// NewOwned lets CreateClass pass an owner to the new component, which the registry test checks.
constinit const TClassInfo TSampleComponent::Info{.Name = "TSampleComponent",
                                                  .Parent = &TComponent::Info,
                                                  .Create = prop::NewOwned<TSampleComponent>,
                                                  .Props = kComponentProps};

namespace {

std::vector<std::string> Names(const TClassInfo& info) {
  std::vector<std::string> out;
  // Properties() yields inherited entries first, so the names come back in full published order.
  for (const TPropInfo* p : info.Properties()) out.push_back(p->Name);
  return out;
}

// Runs f and returns the message of any std::exception it throws, or an empty string if it
// completes; the tests compare exact messages.
std::string ErrorOf(auto&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

}  // namespace

TEST(ClassInfo, InheritedPropertiesFirstAndRedeclarationsKeepTheirPlace) {
  EXPECT_EQ(Names(TSample::Info), (std::vector<std::string>{"Width", "Visible", "Style", "Flags", "Ratio",
                                                            "Caption", "Color", "Sub", "OldSize"}));
  EXPECT_EQ(Names(TLoudSample::Info),
            (std::vector<std::string>{"Width", "Visible", "Style", "Flags", "Ratio", "Caption", "Color",
                                      "Sub", "OldSize", "Extra"}));
  // Lookup ignores case, and the redeclared default ssLoud wins over the parent's ssPlain.
  const TPropInfo* style = TLoudSample::Info.FindProperty("style");
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->Default, ssLoud);
  EXPECT_EQ(TSample::Info.FindProperty("Style")->Default, ssPlain);
  EXPECT_EQ(TSample::Info.FindProperty("Width")->Default, 1);
  EXPECT_TRUE(TSample::Info.FindProperty("Visible")->HasDefault);
  EXPECT_FALSE(TSample::Info.FindProperty("Color")->HasDefault);
  EXPECT_TRUE(TSample::Info.FindProperty("OldSize")->Legacy);
  EXPECT_EQ(TSample::Info.FindProperty("Sub")->ObjectClass, &TSubSample::Info);
  EXPECT_EQ(TSample::Info.FindProperty("Nothing"), nullptr);
  EXPECT_TRUE(TLoudSample::Info.InheritsFrom(TNotifyPersistent::Info));
  EXPECT_FALSE(TSample::Info.InheritsFrom(TLoudSample::Info));
}

TEST(ClassInfo, StoredPropertiesDifferFromTheirDefaults) {
  TLoudSample s;
  // Looks properties up through the object's runtime ClassInfo, so TLoudSample's redeclared Style
  // default is the one that applies.
  auto stored = [&](const char* name) { return IsPropertyStored(*s.ClassInfo().FindProperty(name), s); };
  EXPECT_FALSE(stored("Width"));
  EXPECT_FALSE(stored("Style"));  // ssLoud is this class's default
  EXPECT_FALSE(stored("Ratio"));  // floats default to 0
  EXPECT_FALSE(stored("Caption"));
  EXPECT_FALSE(stored("Color"));  // stored condition: not red
  EXPECT_FALSE(stored("Sub"));    // sub-objects contribute their own properties
  EXPECT_FALSE(stored("OldSize"));
  s.SetWidth(3);
  // ssPlain differs from this class's default ssLoud, so Style becomes stored.
  s.SetStyle(ssPlain);
  s.SetRatio(0.5);
  s.SetCaption("x");
  // Any colour other than red satisfies IsColorStored.
  s.SetColor(clBlue);
  EXPECT_TRUE(stored("Width"));
  EXPECT_TRUE(stored("Style"));
  EXPECT_TRUE(stored("Ratio"));
  EXPECT_TRUE(stored("Caption"));
  EXPECT_TRUE(stored("Color"));
}

TEST(Notification, UnchangedValuesAreSilentChangesNotifyOnce) {
  std::vector<TPersistent*> senders;
  TSample s([&](TPersistent* sender) { senders.push_back(sender); });
  // Both values equal the current ones, so nothing is reported.
  s.SetWidth(1);
  s.SetCaption("");
  EXPECT_TRUE(senders.empty());
  s.SetWidth(5);
  EXPECT_EQ(senders, std::vector<TPersistent*>{&s});
  // A sub-object created on demand reports through its parent's callback, as itself.
  s.Sub()->SetSize(4);
  // The second identical SetSize adds no entry, which leaves exactly two senders.
  s.Sub()->SetSize(4);
  EXPECT_EQ(senders, (std::vector<TPersistent*>{&s, s.Sub()}));
  // Batched updates tell the owner once.
  senders.clear();
  // While the parent is updating, changes from both the parent and its sub-object are held back,
  // and EndUpdate reports once with the parent as sender.
  s.BeginUpdate();
  s.SetWidth(6);
  s.SetVisible(false);
  s.Sub()->SetSize(9);
  EXPECT_TRUE(senders.empty());
  s.EndUpdate();
  EXPECT_EQ(senders, std::vector<TPersistent*>{&s});
}

TEST(Assign, CopiesThroughSubObjectsWithoutReplacingThem) {
  int changes = 0;
  TSample dest([&](TPersistent*) { ++changes; });
  // Making the sub-object before the copy lets the test check that Assign writes into this same
  // object.
  TSubSample* sub = dest.Sub();
  // The source is the descendant TLoudSample, which Assign accepts; its Style ssLoud is copied
  // even though it was never set here.
  TLoudSample source;
  source.SetWidth(7);
  source.SetFlags(0b101);
  source.SetRatio(2.5);
  source.SetCaption("caption");
  source.SetColor(clGreen);
  source.Sub()->SetSize(12);

  dest.Assign(source);
  EXPECT_EQ(dest.Sub(), sub);
  EXPECT_EQ(sub->Size(), 12);
  EXPECT_EQ(dest.Width(), 7);
  EXPECT_EQ(dest.Style(), ssLoud);
  EXPECT_EQ(dest.Flags(), 0b101u);
  EXPECT_EQ(dest.Ratio(), 2.5);
  EXPECT_EQ(dest.Caption(), "caption");
  EXPECT_EQ(dest.Color(), clGreen);
  // There is one notification for the whole copy because of the update bracket in TSample::Assign.
  EXPECT_EQ(changes, 1);

  // Sub-objects that exist on neither side are not created by copying.
  TSample a, b;
  a.Assign(b);
  EXPECT_EQ(a.PeekSub(), nullptr);
  EXPECT_EQ(b.PeekSub(), nullptr);
}

TEST(Assign, CloneMakesTheSameClassWithTheSameSettings) {
  TLoudSample source;
  source.SetWidth(4);
  source.Sub()->SetSize(6);
  // The copy is created from the source's own ClassInfo, so it is a TLoudSample and not a TSample.
  std::unique_ptr<TPersistent> copy = CloneObject(source);
  ASSERT_EQ(&copy->ClassInfo(), &TLoudSample::Info);
  auto& loud = static_cast<TLoudSample&>(*copy);
  EXPECT_EQ(loud.Width(), 4);
  EXPECT_EQ(loud.Sub()->Size(), 6);
  // The clone owns a separate sub-object that holds copied values.
  EXPECT_NE(loud.Sub(), source.Sub());
  EXPECT_EQ(ErrorOf([] { CloneObject(TOther()); }), "Cannot create TOther");
}

TEST(Assign, FromAnUnrelatedClassFails) {
  TSample s;
  TOther other;
  EXPECT_EQ(ErrorOf([&] { s.Assign(other); }), "Cannot assign a TOther to a TSample");
  EXPECT_EQ(ErrorOf([&] { other.Assign(s); }), "Cannot assign a TSample to a TOther");
}

TEST(Registry, CreatesClassesByName) {
  RegisterClasses({&TSample::Info, &TLoudSample::Info, &TOther::Info, &TSampleComponent::Info});
  // Registry lookup by name ignores case.
  EXPECT_EQ(FindClass("tloudsample"), &TLoudSample::Info);
  std::unique_ptr<TPersistent> obj = CreateClass("TLoudSample");
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(&obj->ClassInfo(), &TLoudSample::Info);
  EXPECT_EQ(static_cast<TSample&>(*obj).Style(), ssLoud);

  TComponent owner;
  // Released because the owner deletes the component.
  TPersistent* owned = CreateClass("TSampleComponent", &owner).release();
  EXPECT_EQ(static_cast<TComponent*>(owned)->Owner(), &owner);  // the owner deletes it

  EXPECT_EQ(ErrorOf([] { CreateClass("TMissing"); }), "Class TMissing not found");
  EXPECT_EQ(ErrorOf([] { CreateClass("TOther"); }), "Cannot create TOther");
  // After unregistering, the name no longer resolves.
  UnregisterClass(TOther::Info);
  EXPECT_EQ(FindClass("TOther"), nullptr);
}

TEST(PropValue, GetsAndSetsByPath) {
  TSample s;
  SetPropValue(s, "Style", "ssFancy");
  SetPropValue(s, "Flags", "[sfA, sfC]");
  // Dotted paths step through object properties, and reading Sub creates it on demand.
  SetPropValue(s, "Sub.Size", 3);
  SetPropValue(s, "ratio", 1.25);
  // OldSize forwards to Sub's Size and overwrites the 3 set above, which is why Size reads 8.
  SetPropValue(s, "OldSize", 8);  // legacy: settable, not readable
  EXPECT_EQ(s.Style(), ssFancy);
  EXPECT_EQ(s.Flags(), 0b101u);
  EXPECT_EQ(s.Sub()->Size(), 8);
  // Enum values come back as 64-bit integers, not names.
  EXPECT_EQ(GetPropValue(s, "Style"), TPropValue(std::int64_t{ssFancy}));
  EXPECT_EQ(GetPropValue(s, "Visible"), TPropValue(true));
  EXPECT_EQ(GetPropValue(s, "Ratio"), TPropValue(1.25));
  EXPECT_EQ(GetPropValue(s, "Sub"), TPropValue(static_cast<TPersistent*>(s.Sub())));
  // OrdinalToText turns the set bits 0b101 back into the bracketed name list.
  EXPECT_EQ(OrdinalToText(*s.ClassInfo().FindProperty("Flags"), s.Flags()), "[sfA, sfC]");
}

TEST(PropValue, BadValuesRaiseAndKeepTheState) {
  TSample s;
  struct Case {
    const char* path;
    TPropValue value;
    const char* message;
  };
  // The cases cover an unknown enum name and an out-of-range index, a set with an unknown name or
  // a bit past the table, text or a fraction for an integer, 2^31, which does not fit in int, a
  // number for a string, and paths that are missing, step through a non-object or name a missing
  // member.
  const Case cases[] = {
      {"Style", "ssNone", "Invalid property value"},
      {"Style", 3, "Invalid property value"},
      {"Flags", "[sfA, sfZ]", "Invalid property value"},
      {"Flags", 8, "Invalid property value"},
      {"Width", "wide", "Invalid property value"},
      {"Width", 1.5, "Invalid property value"},
      {"Width", std::int64_t{1} << 31, "Invalid property value"},
      {"Caption", 2, "Invalid property value"},
      {"Missing", 1, "Property Missing does not exist"},
      {"Width.Size", 1, "Property Width.Size does not exist"},
      {"Sub.Missing", 1, "Property Sub.Missing does not exist"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ErrorOf([&] { SetPropValue(s, c.path, c.value); }), c.message) << c.path;
  // The legacy property cannot be read at all.
  EXPECT_EQ(ErrorOf([&] { GetPropValue(s, "OldSize"); }), "Property OldSize does not exist");
  // After all the failures the defaults are intact, so a rejected set leaves the object unchanged.
  EXPECT_EQ(s.Style(), ssPlain);
  EXPECT_EQ(s.Flags(), 0u);
  EXPECT_EQ(s.Width(), 1);
  // Assigning none to an on-demand sub-object frees it; the next read makes a fresh one.
  s.Sub()->SetSize(5);
  // An empty TPropValue stands for no object and frees the sub-object through SetSub.
  SetPropValue(s, "Sub", TPropValue());
  EXPECT_EQ(s.PeekSub(), nullptr);
  EXPECT_EQ(s.Sub()->Size(), 0);
}

TEST(Component, NamesAreUniquePerOwner) {
  TComponent owner;
  auto* a = new TSampleComponent(&owner);
  auto* b = new TSampleComponent(&owner);
  a->SetName("Series1");
  // The clash check ignores case, and the failed rename leaves b unnamed.
  EXPECT_EQ(ErrorOf([&] { b->SetName("SERIES1"); }), "A component named SERIES1 already exists");
  EXPECT_EQ(b->Name(), "");
  b->SetName("Series2");
  EXPECT_EQ(owner.FindComponent("series2"), b);
  EXPECT_EQ(owner.ComponentCount(), 2);
  // Deleting a component removes it from its owner's list and name lookup.
  delete a;
  EXPECT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(owner.FindComponent("Series1"), nullptr);
}

TEST(Component, ReferencesAreClearedWhenTheTargetGoes) {
  TComponent owner;
  auto* a = new TSampleComponent(&owner);
  auto* b = new TSampleComponent(&owner);
  // The reference is set through SetPartner, which registers the free notification.
  SetPropValue(*a, "Partner", static_cast<TPersistent*>(b));
  EXPECT_EQ(a->Partner(), b);
  TOther other;
  // TOther is not of the class named in the Reference property, so the value is rejected.
  EXPECT_EQ(ErrorOf([&] { SetPropValue(*a, "Partner", static_cast<TPersistent*>(&other)); }),
            "Invalid property value");
  // Deleting b notifies a, and a's Notification clears the pointer.
  delete b;
  EXPECT_EQ(a->Partner(), nullptr);
  EXPECT_EQ(owner.ComponentCount(), 1);
}
