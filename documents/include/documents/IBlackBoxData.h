// Opaque byte blocks under keys of their owners' choosing, on a persistent object or an
// XML element, with the commands that change them.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/UIDRef.h"
#include "vellora/XMLReference.h"

constexpr RvIID kBlackBoxDataIID{0x1631c};
constexpr RvIID kBlackBoxCmdDataIID{0x1631e};
// Unnumbered where the interface is defined; taken from the plug-in's own range.
constexpr RvIID kBlackBoxCommandsIID{0xf9ac1};
constexpr ClassID kBlackBoxAddDataCmdBoss{0x1631c};
constexpr ClassID kBlackBoxRemoveDataCmdBoss{0x1631d};
// The boss that carries the callers' entry point.
constexpr ClassID kBlackBoxCommandsBoss{0xf9ac0};

class IBlackBoxData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kBlackBoxDataIID;
  // 0 when there is no entry.
  virtual int32 GetDataLength(const ClassID& key) const = 0;
  // Copies at most maxLength bytes and answers the entry's whole length.
  virtual int32 GetData(const ClassID& key, void* buffer, int32 maxLength) const = 0;
  virtual void SetData(const ClassID& key, const void* data, int32 length) = 0;
  virtual void RemoveData(const ClassID& key) = 0;
  // From kInvalidClass, every key once in order, then kInvalidClass.
  virtual ClassID GetNextKey(const ClassID& previous) const = 0;
};

class IBlackBoxCmdData : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kBlackBoxCmdDataIID;
  // The bytes are the caller's and must live until the command has run.
  virtual void SetUIDRefTarget(const UIDRef& target, const ClassID& key, const void* data, int32 length) = 0;
  virtual void SetXMLTarget(const XMLReference& target, const ClassID& key, const void* data, int32 length) = 0;
  // The target's store with a reference added; nil without a target.
  virtual IBlackBoxData* QueryBlackBoxData() const = 0;
  virtual ClassID GetKey() const = 0;
  virtual const void* GetData() const = 0;
  virtual int32 GetLength() const = 0;
};

class IBlackBoxCommands : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kBlackBoxCommandsIID;
  virtual ErrorCode ProcessAddData(const UIDRef& target, const ClassID& key, const void* data, int32 length) = 0;
  virtual ErrorCode ProcessAddDataXML(const XMLReference& target, const ClassID& key, const void* data,
                                      int32 length) = 0;
  virtual ErrorCode ProcessRemoveData(const UIDRef& target, const ClassID& key) = 0;
  virtual ErrorCode ProcessRemoveDataXML(const XMLReference& target, const ClassID& key) = 0;
  virtual int32 GetData(const UIDRef& target, const ClassID& key, void* buffer, int32 length) = 0;
  virtual int32 GetDataXML(const XMLReference& target, const ClassID& key, void* buffer, int32 length) = 0;
};
