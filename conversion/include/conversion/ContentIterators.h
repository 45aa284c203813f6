// The content iterator adapters: each wraps one host iterator and forwards to it, so the
// conversion walks every kind of stored data the same way.
#pragma once
#include <memory>

#include "conversion/IContentReadIterator.h"
#include "conversion/IContentWriteIterator.h"
#include "vellora/DataBlobIterator.h"
#include "vellora/StandardBossIterator.h"

class CContentReadIterator : public IContentReadIterator {
 public:
  bool16 IsClassItem() const override;
  ClassID GetClassID() const override;
  ImplementationID GetImplementationID() const override;
  int32 GetItemLength() const override;
  bool16 Next() override;
  bool16 IsDone() const override;
  void Start() override;
  int32 SharedHostOperation() override;
  IRvStream* QueryItemStream() override;
  bool HasError() const override;

 protected:
  // The host iterator is not owned here: the derived adapter keeps it.
  explicit CContentReadIterator(CContentIterator* host) : fHost(host) {}

 private:
  CContentIterator* fHost;
};

class CContentWriteIterator : public IContentWriteIterator {
 public:
  int32 ExtraWriteOperationA() override;
  int32 ExtraWriteOperationB() override;
  void BeginClass(const ClassID& cls) override;
  void EndClass(const ClassID& cls) override;
  void BeginImplementation(const ImplementationID& impl) override;
  void EndImplementation(const ImplementationID& impl) override;
  int32 ExtraWriteOperationC() override;
  int32 ExtraWriteOperationD() override;
  int32 SharedHostOperation() override;
  IRvStream* QueryItemStream() override;
  bool HasError() const override;

 protected:
  explicit CContentWriteIterator(CContentIterator* host) : fHost(host) {}

 private:
  CContentIterator* fHost;
};

// The data of an ordinary object, from the stream's position to its end, or over length
// bytes when one is given.
class StandardBossReadIterator : public CContentReadIterator {
 public:
  explicit StandardBossReadIterator(IRvStream* stream, int32 length = 0);

 private:
  StandardBossIterator fIterator;
};

class StandardBossWriteIterator : public CContentWriteIterator {
 public:
  explicit StandardBossWriteIterator(IRvStream* stream);

 private:
  StandardBossIterator fIterator;
};

// A data blob's raw bytes (class 0x129).
class DataBlobReadIterator : public CContentReadIterator {
 public:
  explicit DataBlobReadIterator(IRvStream* stream);

 private:
  DataBlobIterator fIterator;
};

class DataBlobWriteIterator : public CContentWriteIterator {
 public:
  explicit DataBlobWriteIterator(IRvStream* stream);

 private:
  DataBlobIterator fIterator;
};

// Over an iterator the session's content iterator registry made, deleted with the adapter.
class AdoptedReadIterator : public CContentReadIterator {
 public:
  explicit AdoptedReadIterator(std::unique_ptr<CContentIterator> host)
      : CContentReadIterator(host.get()), fIterator(std::move(host)) {}

 private:
  std::unique_ptr<CContentIterator> fIterator;
};

class AdoptedWriteIterator : public CContentWriteIterator {
 public:
  explicit AdoptedWriteIterator(std::unique_ptr<CContentIterator> host)
      : CContentWriteIterator(host.get()), fIterator(std::move(host)) {}

 private:
  std::unique_ptr<CContentIterator> fIterator;
};
