// The persistence interfaces an embedded object offers its host: saving itself into a
// stream, into a storage, or into a property bag of named values.
#pragma once

#include "platform/com/storage.h"
#include "platform/com/unknown.h"

namespace kiv::com {

class IPersist : public IUnknown {
 public:
  static constexpr com::IID InterfaceId = MakeGuid("{0000010C-0000-0000-C000-000000000046}");
  virtual HRESULT GetClassID(CLSID* id) = 0;

 protected:
  ~IPersist() = default;
};

class IPersistStreamInit : public IPersist {
 public:
  static constexpr com::IID InterfaceId = MakeGuid("{7FD52380-4E07-101B-AE2D-08002B2EC713}");
  // S_OK when the object changed since it was last saved, S_FALSE when not.
  virtual HRESULT IsDirty() = 0;
  virtual HRESULT Load(IStream* stream) = 0;
  virtual HRESULT Save(IStream* stream, bool clearDirty) = 0;
  // The most bytes Save may write.
  virtual HRESULT GetSizeMax(std::uint64_t* size) = 0;
  virtual HRESULT InitNew() = 0;

 protected:
  ~IPersistStreamInit() = default;
};

class IPersistStorage : public IPersist {
 public:
  static constexpr com::IID InterfaceId = MakeGuid("{0000010A-0000-0000-C000-000000000046}");
  virtual HRESULT IsDirty() = 0;
  virtual HRESULT InitNew(IStorage* storage) = 0;
  virtual HRESULT Load(IStorage* storage) = 0;
  virtual HRESULT Save(IStorage* storage, bool sameAsLoad) = 0;
  // The host tells that saving is over (a new storage to use, or null for the same).
  virtual HRESULT SaveCompleted(IStorage* storage) = 0;
  // The host takes the storage back until the next SaveCompleted.
  virtual HRESULT HandsOffStorage() = 0;

 protected:
  ~IPersistStorage() = default;
};

class IPersistPropertyBag : public IPersist {
 public:
  static constexpr com::IID InterfaceId = MakeGuid("{37D84F60-42CB-11CE-8135-00AA004BB851}");
  virtual HRESULT InitNew() = 0;
  virtual HRESULT Load(IPropertyBag* bag, IErrorLog* log) = 0;
  virtual HRESULT Save(IPropertyBag* bag, bool clearDirty, bool saveAllProperties) = 0;

 protected:
  ~IPersistPropertyBag() = default;
};

}  // namespace kiv::com
