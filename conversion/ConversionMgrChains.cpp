// Running the planned chains on stored data: one item's steps one after the other, a
// renumbering followed into the new ID's steps, and item-by-item walks of nested data.
#include <algorithm>
#include <memory>

#include "conversion/ContentIterators.h"
#include "conversion/ConversionMgr.h"
#include "conversion/IContentMgr.h"
#include "vellora/ErrorUtils.h"
#include "vellora/IContentTracker.h"
#include "vellora/IDataBase.h"
#include "vellora/ISession.h"
#include "vellora/MemXferBytes.h"
#include "vellora/ObjectModel.h"
#include "vellora/StreamUtil.h"

namespace {

// Converts stored data item by item, rewriting an item with the planned steps for its ID or, when
// it has none, walking into its content for nested items that do. ConvertItem makes that choice:
// RunChain passes the data through the providers, while the two content methods pick iterators and
// hand them to ConvertItems, which calls ConvertItem again for the items inside. Each level passes
// its own ID down as the context of the next. Failures travel through the global error code, which
// the loops test after provider calls, so a returned ID or flag alone does not prove success.
// BeginConversion and EndConversion bracket the work and hold the iterator registry between them.
constexpr ClassID kDataBlobClass{0x129};
// A stored item's header: kind, ID and length.
constexpr int64 kItemHeaderSize = 9;

bool ErrorPending() { return ErrorUtils::RvGetGlobalErrorCode() != kSuccess; }

// Keeps an error that is already set, so the first and more exact cause is not replaced by the
// general kFailure.
void Fail() {
  if (!ErrorPending()) ErrorUtils::RvSetGlobalErrorCode(kFailure);
}

template <class ID>
void AddOnce(Q7Vector<ID>& list, ID id) {
  if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}

// A growable memory buffer with the stream that writes it, or reads it back.
struct Buffer {
  // Must stay declared ahead of stream, whose initializer uses bytes.get().
  std::unique_ptr<MemXferBytes> bytes = std::make_unique<MemXferBytes>();
  InterfacePtr<IRvStream> stream{StreamUtil::CreateMemoryStreamWrite(bytes.get())};
};

// Turns a written buffer into one that reads its bytes from the start.
void Rewind(Buffer& buffer) {
  // The read stream is a new object and knows nothing of the writer's byte order, so the setting
  // is taken before the writer goes and given to its successor.
  const bool16 swap = buffer.stream ? buffer.stream->GetSwapping() : kFalse;
  // Flushed while the writer still exists, so that bytes it holds back reach the memory before it
  // is read.
  if (buffer.stream) buffer.stream->Flush();
  buffer.stream.reset();
  buffer.bytes->Seek(0, StreamSeek::kFromStart);
  buffer.stream.reset(StreamUtil::CreateMemoryStreamRead(buffer.bytes.get()));
  if (buffer.stream) buffer.stream->SetSwapping(swap);
}

// Flushes first so that the length counts everything written so far. RunChain uses it to decide
// whether a step produced any output.
int64 WrittenLength(IRvStream* stream) {
  stream->Flush();
  return stream->GetLength();
}

// An adapter over an iterator the registry made; nil for nil.
template <class Adapter>
std::unique_ptr<Adapter> Adopt(CContentIterator* made) {
  if (!made) return nullptr;
  return std::make_unique<Adapter>(std::unique_ptr<CContentIterator>(made));
}

// The last step wins over the first: a chain of one reports kLastStep, a chain of three reports
// first, middle, last.
int32 PositionOf(size_t step, size_t count) {
  if (count == 1 || step + 1 == count) return kLastStep;
  return step == 0 ? kFirstStep : kMiddleStep;
}

}  // namespace

// Held between BeginConversion and EndConversion only: the registry is on the session,
// which owns this object, so a reference kept longer would keep the session alive.
InterfacePtr<IContentIteratorRegistry> ConversionMgr::GetIteratorRegistry() {
  if (fIteratorRegistry) return fIteratorRegistry;
  ISession* session = GetExecutionContextSession();
  if (!session) return {};
  return InterfacePtr<IContentIteratorRegistry>(session, UseDefaultIID());
}

void ConversionMgr::BeginConversion(IContentMgr* content) {
  if (content) content->AddRef();
  fContent.reset(content);
  // GetIteratorRegistry returns the held registry when there is one, so it is dropped first to get
  // the session's present one.
  fIteratorRegistry.reset();
  fIteratorRegistry = GetIteratorRegistry();
}

// The registry is told of the end while it is still held, and only then released. The per-ID
// answers and the lists of written IDs go too, but fPlans is not cleared here.
void ConversionMgr::EndConversion() {
  CloseConversionStream();
  fContent.reset();
  if (fIteratorRegistry) fIteratorRegistry->EndConversion();
  fIteratorRegistry.reset();
  fStatus = kConversionEnded;
  fDataBase = nullptr;
  fCurrentUID = kInvalidUID;
  fClassInfo.clear();
  fImplementationInfo.clear();
  fClassesWritten.clear();
  fImplementationsWritten.clear();
  fTables.ReleaseAliasData();
  fTables.ReleaseProviders();
}

// The enclosing implementation is the context. An enclosing ID of 0 means the class is an object's
// own, which ConvertItem turns into nested = kFalse for the content walk.
ClassID ConversionMgr::ConvertClass(const ClassID& cls, const ImplementationID& enclosing, IRvStream* in,
                                    IRvStream* out, int32 length) {
  return ClassID(ConvertItem(true, cls.Get(), enclosing.Get(), length, in, out));
}

ImplementationID ConversionMgr::ConvertImplementation(const ImplementationID& tag, const ClassID& forClass,
                                                      IRvStream* in, IRvStream* out, int32 length) {
  return ImplementationID(ConvertItem(false, tag.Get(), forClass.Get(), length, in, out));
}

// Returns the ID the item has after conversion. A 0 comes back for bad arguments, for class 0, and
// when a chain answers 0 or fails its own checks; the error code tells failure from the rest.
uint32 ConversionMgr::ConvertItem(bool isClass, uint32 id, uint32 context, int32 length, IRvStream* in,
                                  IRvStream* out) {
  if (!in || !out || length < 0) {
    Fail();
    return 0;
  }
  // Class 0 has no conversions to look up, so its data is copied as it is, untracked and not
  // listed as written.
  if (isClass && id == 0) {
    if (length != 0) StreamUtil::CopyData(in, out, length);
    return 0;
  }
  InterfacePtr<IContentTracker> tracker(out, kContentTrackerIID);
  // The tracker is told the ID before conversion; the new one is known only after the chain has
  // run. EndItem below closes this bracket on both paths, so a return added between them would
  // leave it open.
  if (tracker) isClass ? tracker->BeginClass(ClassID(id)) : tracker->BeginImplementation(ImplementationID(id));
  const ContextConversions e = ContextConversionsFor(isClass, id, context);
  uint32 answer = id;
  // Having no steps for the item itself says nothing about the items inside it, so its content is
  // still walked, with iterators for the owner's version.
  if (e.chain.empty()) {
    const VersionID owner = IDConversionInfoFor(isClass, id).owner;
    if (isClass) {
      ConvertClassContent(ClassID(id), owner, context != 0 ? kTrue : kFalse, length, in, out);
    } else {
      ConvertImplementationContent(ImplementationID(id), owner, length, in, out);
    }
  } else {
    fConversionApplied = true;
    answer = RunChain(isClass, id, context, e, length, in, out, 0);
  }
  // The lists take the ID after conversion: if 40 became 41, only 41 is added by this call.
  if (answer != 0) {
    if (isClass) AddOnce(fClassesWritten, ClassID(answer));
    else AddOnce(fImplementationsWritten, ImplementationID(answer));
  }
  if (tracker) tracker->EndItem();
  return answer;
}

// Answers kTrue when the data was to be walked by iterators, even if that walk then failed, and
// kFalse when it was empty, copied or refused. The caller has to look at the error code for
// success.
bool16 ConversionMgr::ConvertClassContent(const ClassID& cls, const VersionID& version, bool16 nested, int32 length,
                                          IRvStream* in, IRvStream* out) {
  if (length == 0) return kFalse;
  if (!in || !out || length < 0) {
    Fail();
    return kFalse;
  }
  std::unique_ptr<IContentReadIterator> reader;
  std::unique_ptr<IContentWriteIterator> writer;
  // An object's own data has a fixed layout read by the built-in iterators. The layout of nested
  // class data depends on the plug-in and its version, so the registry supplies those iterators.
  if (!nested) {
    if (cls == kDataBlobClass) {
      reader = std::make_unique<DataBlobReadIterator>(in);
      writer = std::make_unique<DataBlobWriteIterator>(out);
    } else {
      // Bounded by the length: a caller's stream may hold more after this item's data.
      reader = std::make_unique<StandardBossReadIterator>(in, length);
      writer = std::make_unique<StandardBossWriteIterator>(out);
    }
  } else {
    InterfacePtr<IContentIteratorRegistry> registry = GetIteratorRegistry();
    if (version.major != 0 || version.minor != 0) {
      if (registry) reader = Adopt<AdoptedReadIterator>(registry->NewClassReadIterator(cls, version, in));
    }
    // Without an iterator the bytes go through unchanged, and items nested in them are not
    // converted.
    if (!reader) {
      StreamUtil::CopyData(in, out, length);
      return kFalse;
    }
    // registry cannot be nil here, since a reader exists only if the registry made it.
    writer = Adopt<AdoptedWriteIterator>(registry->NewClassWriteIterator(cls, version, out));
  }
  if (!writer) {
    Fail();
    return kTrue;
  }
  // An object's stored row is one class item of its class: its items are the object's,
  // each converted by the chains of its own plug-in, whichever plug-in made the class.
  bool row = false;
  // The row is recognised by one class item of the object's own class filling the data exactly: an
  // item length of 100 plus the 9-byte header matches a length of 109. With a second item after it
  // the length is larger, and the items are converted the ordinary way. ConvertItems calls Start
  // again, so the item looked at here is still walked.
  if (!nested && cls != kDataBlobClass) {
    reader->Start();
    row = !reader->IsDone() && reader->IsClassItem() && reader->GetClassID() == cls &&
          static_cast<int64>(reader->GetItemLength()) + kItemHeaderSize == length;
  }
  ConvertItems(*reader, *writer, cls.Get(), row);
  return kTrue;
}

// Works like ConvertClassContent for nested data: the registry's iterators for the owner's version
// if it has them, else a plain copy. A version of 0.0 asks for no iterator.
bool16 ConversionMgr::ConvertImplementationContent(const ImplementationID& tag, const VersionID& version,
                                                   int32 length, IRvStream* in, IRvStream* out) {
  if (length == 0) return kFalse;
  if (!in || !out || length < 0) {
    Fail();
    return kFalse;
  }
  InterfacePtr<IContentIteratorRegistry> registry = GetIteratorRegistry();
  std::unique_ptr<IContentReadIterator> reader;
  if (registry && (version.major != 0 || version.minor != 0)) {
    reader = Adopt<AdoptedReadIterator>(registry->NewImplementationReadIterator(tag, version, in));
  }
  if (!reader) {
    StreamUtil::CopyData(in, out, length);
    return kFalse;
  }
  std::unique_ptr<IContentWriteIterator> writer =
      Adopt<AdoptedWriteIterator>(registry->NewImplementationWriteIterator(tag, version, out));
  if (!writer) {
    Fail();
    return kTrue;
  }
  ConvertItems(*reader, *writer, tag.Get(), false);
  return kTrue;
}

// Each item is begun under its stored ID and ended under the ID its conversion answered, because
// that is known only once the content is written. The walk stops at the first error and returns
// false.
bool ConversionMgr::ConvertItems(IContentReadIterator& reader, IContentWriteIterator& writer, uint32 enclosing,
                                 bool row) {
  for (reader.Start(); !reader.IsDone(); reader.Next()) {
    InterfacePtr<IRvStream> itemIn(reader.QueryItemStream());
    // An item without a stream is still written, with its ID unchanged and no content converted.
    const int32 itemLength = itemIn ? reader.GetItemLength() : 0;
    if (reader.IsClassItem()) {
      const ClassID c = reader.GetClassID();
      writer.BeginClass(c);
      InterfacePtr<IRvStream> itemOut(writer.QueryItemStream());
      if (row && itemIn && itemOut) {
        // The row's class item, already converted as the object's class: its body is
        // walked here, not taken for nested data of the class's plug-in.
        StandardBossReadIterator body(itemIn.get(), itemLength);
        StandardBossWriteIterator bodyOut(itemOut.get());
        // row is false for the inner walk, so a class item inside the body is converted as nested
        // data instead of being unwrapped again.
        ConvertItems(body, bodyOut, enclosing, false);
        writer.EndClass(c);
        if (ErrorPending()) return false;
        continue;
      }
      const ClassID c2 = itemIn && itemOut ? ClassID(ConvertItem(true, c.Get(), enclosing, itemLength, itemIn.get(),
                                                                itemOut.get()))
                                           : c;
      writer.EndClass(c2);
    } else {
      const ImplementationID t = reader.GetImplementationID();
      writer.BeginImplementation(t);
      InterfacePtr<IRvStream> itemOut(writer.QueryItemStream());
      const ImplementationID t2 =
          itemIn && itemOut ? ImplementationID(ConvertItem(false, t.Get(), enclosing, itemLength, itemIn.get(),
                                                           itemOut.get()))
                            : t;
      writer.EndImplementation(t2);
    }
    if (ErrorPending()) return false;
  }
  // Damaged stored data ends the walk early: that is the conversion's error.
  if (reader.HasError() || writer.HasError()) {
    Fail();
    return false;
  }
  return true;
}

// Runs the steps so that each reads what the one before wrote. With three steps, the first reads
// in and writes a buffer, the second reads that buffer and writes another, and the third reads the
// second buffer and writes out. If a step changes the ID, the remaining steps belong to the old ID
// and are left; the new ID's own steps follow through a recursive call. Returns the final ID, or
// 0.
uint32 ConversionMgr::RunChain(bool isClass, uint32 id, uint32 context, const ContextConversions& e, int32 length,
                               IRvStream* in, IRvStream* out, int32 depth) {
  // Each renumbering followed uses at least one step of the table: more means a cycle.
  if (depth > static_cast<int32>(fTables.Records().size())) {
    Fail();
    return 0;
  }
  Q7Vector<ConversionRecord>& records = fTables.Records();
  const size_t count = e.chain.size();
  // Providers are called with the ID whose plans gave the chain, which may be an ancestor's and
  // not the item's own.
  uint32 cur = e.appliesToID;
  uint32 result = cur;
  // Kept so that output can be taken back to this point if the last step turns out to renumber the
  // item.
  const int64 outStart = out->GetPosition();
  Buffer readBuffer;  // backs the reader from the second step on
  readBuffer.stream.reset();
  Buffer writeBuffer;  // what a step that is not the last writes into
  writeBuffer.stream.reset();
  IRvStream* reader = in;
  IRvStream* writer = out;
  int32 stepLength = length;
  int64 readerStart = 0;
  size_t last = 0;
  bool ran = false;

  for (size_t s = 0; s < count; ++s) {
    if (ErrorPending()) break;
    const size_t index = static_cast<size_t>(e.chain[s]);
    if (index >= records.size()) {
      Fail();
      break;
    }
    // A single step takes neither branch and goes straight from in to out.
    if (s == 0 && count > 1) {
      writeBuffer = Buffer();
      writer = writeBuffer.stream.get();
    } else if (s > 0) {
      const int64 n = WrittenLength(writer);
      // The former output becomes the input. After a step that wrote nothing, the reader and
      // stepLength stay as they are, and the next step gets the same input stream.
      if (n > 0) {
        Rewind(writeBuffer);
        // The buffer moves to readBuffer before a new writeBuffer is made, because reader points
        // into it and would otherwise lose its bytes.
        readBuffer = std::move(writeBuffer);
        reader = readBuffer.stream.get();
        stepLength = static_cast<int32>(n);
        if (s + 1 == count) {
          writer = out;
        } else {
          writeBuffer = Buffer();
          writer = writeBuffer.stream.get();
        }
      } else if (s + 1 == count) {
        writeBuffer.stream.reset();
        writer = out;
      }
    }
    if (!reader || !writer) {
      Fail();
      break;
    }
    // The converted data keeps the byte order of its input, and each new buffer has to be told it.
    writer->SetSwapping(reader->GetSwapping());
    ConversionRecord& r = records[index];
    IConversionProvider* provider = r.QueryProvider();
    if (!provider) {  // a stored table can name a provider that is gone
      Fail();
      break;
    }
    // The place where this step's input starts, in case the step must be run a second time.
    readerStart = reader->GetPosition();
    const int32 position = PositionOf(s, count);
    result = isClass ? provider->ConvertClassData(ClassID(cur), ImplementationID(context), r.conversionIndex,
                                                  stepLength, reader, writer, position)
                           .Get()
                     : provider->ConvertImplementationData(ImplementationID(cur), ClassID(context),
                                                           r.conversionIndex, stepLength, reader, writer, position)
                           .Get();
    last = s;
    ran = true;
    // In a chain of steps A, B and C where B answers a new ID, C does not run; the search for
    // further steps goes on from B's target version.
    if (result != cur) break;
  }

  // An answer of 0 leaves no item to carry further, so no later steps are looked for and nothing
  // more is copied to out.
  if (ran && !ErrorPending() && result != 0) {
    const ConversionRecord& r = records[static_cast<size_t>(e.chain[last])];
    ContextConversions tail;
    const bool renumbered = result != cur;
    if (renumbered && TailConversionsFrom(isClass, result, context, r.to, tail) && !ErrorPending()) {
      // Only a renumbering in the last step has written to out already. That output is cut off at
      // outStart and the step repeated with the same arguments, so a provider can be called twice
      // for one item; the second answer is not used. After a middle step the data is already in
      // writeBuffer.
      if (writer == out) {
        // Run the renumbering step again into a buffer, for the new ID's steps to read.
        reader->Seek(readerStart, StreamSeek::kFromStart);
        out->Seek(outStart, StreamSeek::kFromStart);
        out->SetEndOfStream();
        writeBuffer = Buffer();
        writer = writeBuffer.stream.get();
        writer->SetSwapping(reader->GetSwapping());
        IConversionProvider* provider = records[static_cast<size_t>(e.chain[last])].QueryProvider();
        if (!provider) {
          Fail();
          return 0;
        }
        const int32 position = PositionOf(last, count);
        if (isClass) {
          provider->ConvertClassData(ClassID(cur), ImplementationID(context), r.conversionIndex, stepLength, reader,
                                     writer, position);
        } else {
          provider->ConvertImplementationData(ImplementationID(cur), ClassID(context), r.conversionIndex, stepLength,
                                              reader, writer, position);
        }
      }
      const int64 n = WrittenLength(writer);
      Rewind(writeBuffer);
      // The new ID's steps read the buffer and write out themselves, and may renumber again, one
      // depth further down.
      result = RunChain(isClass, result, context, tail, static_cast<int32>(n), writeBuffer.stream.get(), out,
                        depth + 1);
    } else if (writer != out && !ErrorPending()) {
      // The chain stopped at a middle step: its output is the item's data.
      const int64 n = WrittenLength(writer);
      Rewind(writeBuffer);
      if (n > 0) StreamUtil::CopyData(writeBuffer.stream.get(), out, n);
    }
  }
  // Steps taken from an ancestor do not rename the item: with id 50 and an ancestor's 20 turned
  // into 21, the answer is still 50. Only a 0 is passed on.
  if (result != 0 && cur != id) return id;
  return result;
}

// Finds the steps still due for an ID that an item has just been given. The data already stands at
// start, so leading steps from lower versions must not run: with start at 3.0, steps from 1.0 and
// 2.0 are passed over and the tail begins with the one from 3.0. Returns false when no step is
// left.
bool ConversionMgr::TailConversionsFrom(bool isClass, uint32 id, uint32 context, const VersionID& start,
                                        ContextConversions& tail) {
  const ContextConversions found = ContextConversionsFor(isClass, id, context);
  const Q7Vector<ConversionRecord>& records = fTables.Records();
  auto skipped = [&](int32 index) {
    if (index < 0 || static_cast<size_t>(index) >= records.size()) return true;
    const VersionID& from = records[static_cast<size_t>(index)].from;
    // Without a plug-in in start there is nothing to match, so the version alone decides.
    if (start.plugin == kInvalidPlugin) return from.IsBelow(start);
    const bool otherPlugin = from.plugin != start.plugin && from.plugin != kInvalidPlugin;
    return otherPlugin || from.IsBelow(start);
  };
  // Only the front of the chain is trimmed; after the first step that fits, the rest is kept
  // untested.
  auto first = std::find_if_not(found.chain.begin(), found.chain.end(), skipped);
  tail = {context, found.appliesToID, Q7Vector<int32>(first, found.chain.end())};
  return !tail.chain.empty();
}

// Writes one implementation's stored data, brought to the target version, into out from its start,
// and leaves out at position 0. The early returns leave out untouched; a failure after the first
// Seek still cuts and rewinds it, so its content counts only with kTrue.
bool16 ConversionMgr::ConvertStoredImplementation(const UID& object, const ImplementationID& tag,
                                                  const VersionPair& target, IRvStream* out) {
  if (!fDataBase || !out || fDataBase->GetClass(object) == kInvalidClass) return kFalse;
  const ClassID cls = fDataBase->GetClass(object);
  // The host's database streams hand out one implementation's stored data directly.
  InterfacePtr<IRvStream> item(StreamUtil::CreateDBStreamRead(fDataBase, object, tag));
  if (!item) return kFalse;
  const int64 length = item->GetLength();
  // RunChain takes the length as int32, so longer data is refused instead of being cut by the
  // cast.
  if (length < 0 || length > INT32_MAX) return kFalse;
  const PluginID owner = GetDocumentImplementationPlugin(tag);
  VersionPair version;
  if (owner == kInvalidPlugin || !GetDocumentPluginVersion(owner, version)) return kFalse;
  out->Seek(0, StreamSeek::kFromStart);
  out->SetSwapping(item->GetSwapping());
  bool16 answer = kFalse;
  if (version == target) {
    StreamUtil::CopyData(item.get(), out, length);
    answer = kTrue;
  } else {
    // RunChain stops at a pending error, so one left from before would block this conversion. The
    // caller's state is put aside and cleared, and ErrorPending below then speaks of this run
    // alone.
    GlobalErrorStatePreserver saved;
    ErrorUtils::RvClearGlobalError();
    ConversionPlan plan{VersionID(version.major, version.minor, owner), VersionID(target.major, target.minor, owner),
                        {}, owner, kTrue, 0};
    Q7Vector<PluginID> unused;
    ChainSearch search(fTables, fPlans, unused, nullptr, [this] { PreDirty(kInvalidImpl); });
    if (search.FindChain(plan)) {
      // The steps of the chain to target that apply to the implementation: the plans of
      // the status check lead to the installed version, which may lie beyond target.
      ContextConversions found{cls.Get(), tag.Get(), {}};
      CheckPlan(plan, false, tag.Get(), cls.Get(), found.chain);
      if (!found.chain.empty()) {
        RunChain(false, tag.Get(), cls.Get(), found, static_cast<int32>(length), item.get(), out, 0);
        answer = ErrorPending() ? kFalse : kTrue;
      } else {
        // No step changes this implementation: its data stands as it is at the target.
        StreamUtil::CopyData(item.get(), out, length);
        answer = kTrue;
      }
    }
  }
  // Cuts off what out held beyond the new data: 120 bytes written over an earlier 200 leave 120.
  // It works from the current position, so it has to come before the Seek.
  out->SetEndOfStream();
  out->Seek(0, StreamSeek::kFromStart);
  return answer;
}
