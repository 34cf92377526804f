/*
 * Wraps shared bitmaps as late-bound picture objects that answer Type, Handle, Width and Height.
 * Each picture that has an image takes a new handle and registers a weak reference to its image in
 * a process-wide table, and it removes that entry when it is destroyed. PictureImage goes the
 * other way: it reads Type and Handle from any host picture through late binding, then looks the
 * handle up in the same table under its lock. A handle therefore yields an image only while the
 * picture that issued it is alive.
 */
#include "automation/picture.h"

#include <mutex>
#include <unordered_map>

#include "automation/adapter.h"
#include "automation/messages.h"
#include "automation/typelib.h"
#include "core/exceptions.h"
#include "platform/gdi/bitmap.h"

namespace kiv::automation {

namespace {

// The table holds weak references, so it never keeps an image alive; the strong reference is the
// picture's image_.
struct TPictureTable {
  std::mutex lock;
  // Handles start at 1, so 0 is never a registered key and stays the handle of a picture without
  // an image.
  std::int32_t next = 1;
  std::unordered_map<std::int32_t, std::weak_ptr<const gdi::Bitmap>> images;
};

TPictureTable& Table() {
  static TPictureTable table;
  return table;
}

class TPicture final : public com::ComObject<com::IDispatch> {
 public:
  TPicture(TPictureType type, std::shared_ptr<const gdi::Bitmap> image)
      : type_(type), image_(std::move(image)) {
    // A picture made without an image keeps handle 0 and reads 0 for Width and Height.
    // PictureImage rejects it because no entry has key 0.
    if (!image_) return;
    TPictureTable& t = Table();
    std::lock_guard guard(t.lock);
    handle_ = t.next++;
    t.images[handle_] = image_;
  }
  ~TPicture() override {
    // Only a picture that registered a handle removes one, and it does so under the same lock as
    // registration.
    if (!handle_) return;
    TPictureTable& t = Table();
    std::lock_guard guard(t.lock);
    t.images.erase(handle_);
  }

  const com::TypeInfo* GetTypeInfo() override { return &Iface().Type; }
  com::HRESULT GetIDsOfNames(std::string_view name, com::DISPID* id) override {
    return IdOfName(Iface(), name, id);
  }
  com::HRESULT Invoke(com::DISPID id, std::uint16_t kind, std::span<com::Variant> args, com::Variant* result,
                      com::ExcepInfo* excep, std::uint32_t* argErr) override {
    return InvokeTyped(Iface(), this, nullptr, id, kind, args, result, excep, argErr);
  }

  TPictureType type_;
  std::shared_ptr<const gdi::Bitmap> image_;
  std::int32_t handle_ = 0;

 private:
  static const TInterfaceInfo& Iface() {
    static const TInterfaceInfo& info = GetInterface("IKivPicture");
    return info;
  }
};

TPicture& Self(const TCall& c) { return *static_cast<TPicture*>(c.Self); }
void PictureType(TCall& c) { c.Return(com::Variant::Of(com::VT_I2, Self(c).type_)); }
void PictureHandle(TCall& c) { c.Return(Self(c).handle_); }
void PictureWidth(TCall& c) { c.Return(Self(c).image_ ? Self(c).image_->Width() : 0); }
void PictureHeight(TCall& c) { c.Return(Self(c).image_ ? Self(c).image_->Height() : 0); }

constexpr TMember kIKivPictureRows[] = {
    Computed("Handle", PictureHandle, nullptr, com::VT_I4),
    Computed("Type", PictureType, nullptr, com::VT_I2),
    Computed("Width", PictureWidth, nullptr, com::VT_I4),
    Computed("Height", PictureHeight, nullptr, com::VT_I4),
};

}  // namespace

extern const TInterfaceDef kIKivPicture;
const TInterfaceDef kIKivPicture{
    .Name = "IKivPicture", .Members = kIKivPictureRows, .Doc = "a picture a host draws on the canvas"};

com::ComPtr<com::IDispatch> NewPicture(TPictureType type, std::shared_ptr<const gdi::Bitmap> image) {
  return com::MakeCom<TPicture>(type, std::move(image));
}

std::shared_ptr<const gdi::Bitmap> PictureImage(com::IDispatch* picture) {
  std::int32_t type = 0, handle = 0;
  try {
    com::Disp d(picture);
    // A null picture leaves type at 0, so the lookup below is skipped and the call raises.
    if (picture) {
      type = d.Get("Type").ToI4();
      handle = d.Get("Handle").ToI4();
    }
  } catch (const std::exception&) {
    // Any failure in late binding, such as an object without a Type or Handle member, ends the
    // same way as a null picture.
    type = ptNone;  // no picture object
  }
  std::shared_ptr<const gdi::Bitmap> image;
  // Metafile and icon pictures are never looked up, so they raise even when their handle matches
  // an entry.
  if (type == ptBitmap || type == ptEnhMetafile) {
    TPictureTable& t = Table();
    std::lock_guard guard(t.lock);
    // A handle that is not in the table, for example one issued by a host's own picture, leaves
    // image null.
    if (auto it = t.images.find(handle); it != t.images.end()) image = it->second.lock();
  }
  if (!image) throw KivException(KivMsg_PictureNotValid);
  return image;
}

}  // namespace kiv::automation
