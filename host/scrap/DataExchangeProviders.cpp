// The host's providers of clipboard data for page items, plain stand-ins: imports make a
// rectangle of the size the data declares, exports write the scrap's items as text. The
// utility on the utilities boss hands them out by flavor pair.
#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>

#include "vellora/CRvUnknown.h"
#include "vellora/CmdUtils.h"
#include "vellora/DBUtils.h"
#include "vellora/ErrorUtils.h"
#include "vellora/ICommand.h"
#include "vellora/IDataBase.h"
#include "vellora/IDataExchangeProviderUtils.h"
#include "vellora/IHierarchy.h"
#include "vellora/INewPageItemCmdData.h"
#include "vellora/IPathGeometry.h"
#include "vellora/IRvStream.h"
#include "vellora/LayoutIDs.h"
#include "vellora/ObjectModel.h"
#include "vlhost/Clipboard.h"
#include "vlhost/HostImplementation.h"

namespace vlhost {
namespace {

constexpr ImplementationID kDataExchangeProviderUtilsImpl{0xf2016};
constexpr ImplementationID kPlainImportProviderImpl{0xf2017};
constexpr ImplementationID kPlainExportProviderImpl{0xf2018};
constexpr ClassID kPlainImportProviderBoss{0xfa901};
constexpr ClassID kPlainExportProviderBoss{0xfa902};

// A PICT file's header, which clipboard PICT data lacks.
constexpr int64 kPICTHeaderBytes = 512;
// Picture size (2 bytes), then the frame: top, left, bottom, right.
constexpr int32 kFrameBytes = 10;

std::mutex gFlavorsMutex;
ProviderFlavors gFlavors;

bool Holds(const std::vector<uint32>& list, uint32 flavor) {
  return std::find(list.begin(), list.end(), flavor) != list.end();
}

int16 BigEndian16(const uchar* p) { return static_cast<int16>((uint16(p[0]) << 8) | uint16(p[1])); }

class PlainImportProvider : public CRvUnknown<IStreamImportProvider> {
 public:
  using CRvUnknown::CRvUnknown;
  void SetExternalFlavor(uint32 flavor) { fExternal = flavor; }

  uint32 GetInternalFlavor() const override { return kPageItemFlavor; }
  int32 CanImportStream(IRvStream* stream) override {
    RvRect frame;
    return ReadFrame(stream, frame) ? 1 : 0;
  }
  void ImportStream(IDataBase* target, IRvStream* stream, int32, UIDRef* out, int32, int32) override {
    RvRect frame;
    if (!target || !out || !ReadFrame(stream, frame)) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewPageItemCmdBoss));
    InterfacePtr<INewPageItemCmdData> data(command, kNewPageItemCmdDataIID);
    if (!data) return ErrorUtils::RvSetGlobalErrorCode(kFailure);
    data->Set(target, kSplineItemBoss, {kZeroPoint, RvPoint(frame.Right() - frame.Left(), frame.Bottom() - frame.Top())});
    if (CmdUtils::ProcessCommand(command.get()) != kSuccess) return;
    *out = UIDRef(target, command->GetItemList()->First());
  }

 private:
  // The declared frame, when the data holds one of a positive size.
  bool ReadFrame(IRvStream* stream, RvRect& frame) const {
    if (!stream) return false;
    const int64 at = fExternal == kPICTExternalFlavor ? kPICTHeaderBytes : 0;
    if (stream->GetLength() < at + kFrameBytes) return false;
    stream->Seek(at, StreamSeek::kFromStart);
    uchar bytes[kFrameBytes] = {};
    if (stream->XferByte(bytes, kFrameBytes) != kFrameBytes || stream->GetError() != 0) return false;
    const int16 top = BigEndian16(bytes + 2), left = BigEndian16(bytes + 4);
    const int16 bottom = BigEndian16(bytes + 6), right = BigEndian16(bytes + 8);
    if (right <= left || bottom <= top) return false;
    frame = RvRect(left, top, right, bottom);
    return true;
  }

  uint32 fExternal = 0;
};
VL_HOST_IMPLEMENTATION(PlainImportProvider, kPlainImportProviderImpl);

// The box of an item's anchors.
bool AnchorBox(IDataBase* db, UID uid, RvRect& box) {
  InterfacePtr<IPathGeometry> path(static_cast<IPathGeometry*>(db->Instantiate(uid, kPathGeometryIID)));
  bool any = false;
  for (int32 p = 0; path && p < path->GetNumPaths(); ++p)
    for (int32 i = 0; i < path->GetNumPoints(p); ++i) {
      const RvPoint a = path->GetNthPoint(p, i).GetAnchor();
      box = any ? RvRect(std::min(box.Left(), a.X()), std::min(box.Top(), a.Y()), std::max(box.Right(), a.X()),
                         std::max(box.Bottom(), a.Y()))
                : RvRect(a.X(), a.Y(), a.X(), a.Y());
      any = true;
    }
  return any;
}

std::string Number(RvReal v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

class PlainExportProvider : public CRvUnknown<IStreamExportProvider> {
 public:
  using CRvUnknown::CRvUnknown;

  // One line per item under the scrap's root nodes: its UID, class and anchor box.
  ErrorCode ExportToStream(IRvUnknown* handler, uint32, IRvStream* stream) override {
    IDataBase* db = ::GetDataBase(handler);
    if (!db || !stream) return kFailure;
    std::string text;
    for (UID uid = db->GetFirstUID(); uid.IsValid(); uid = db->GetNextUID(uid)) {
      if (db->GetClass(uid) != kScrapRootNodeBoss) continue;
      InterfacePtr<IHierarchy> root(static_cast<IHierarchy*>(db->Instantiate(uid, kHierarchyIID)));
      for (int32 n = 0; root && n < root->GetChildCount(); ++n) {
        const UID item = root->GetChildUID(n);
        char head[64];
        std::snprintf(head, sizeof head, "item 0x%x class 0x%x", item.Get(), db->GetClass(item).Get());
        text += head;
        RvRect box;
        if (AnchorBox(db, item, box))
          text += " box " + Number(box.Left()) + " " + Number(box.Top()) + " " + Number(box.Right()) + " " +
                  Number(box.Bottom());
        text += "\n";
      }
    }
    stream->XferByte(reinterpret_cast<uchar*>(text.data()), static_cast<int32>(text.size()));
    return stream->GetError() == 0 ? kSuccess : kFailure;
  }
};
VL_HOST_IMPLEMENTATION(PlainExportProvider, kPlainExportProviderImpl);

class DataExchangeProviderUtils : public CRvUnknown<IDataExchangeProviderUtils> {
 public:
  using CRvUnknown::CRvUnknown;

  IStreamImportProvider* QueryImportProvider(uint32 external, uint32 internal) override {
    return internal == kPageItemFlavor ? QueryImportProviderForFlavor(external) : nullptr;
  }
  IStreamImportProvider* QueryImportProviderForFlavor(uint32 external) override {
    if (!Holds(GetProviderFlavors().imports, external)) return nullptr;
    auto* provider = static_cast<IStreamImportProvider*>(CreateObject(kPlainImportProviderBoss, kStreamImportProviderIID));
    if (provider) static_cast<PlainImportProvider*>(provider)->SetExternalFlavor(external);
    return provider;
  }
  IStreamExportProvider* QueryExportProvider(uint32 internal, uint32 external) override {
    if (internal != kPageItemFlavor || !Holds(GetProviderFlavors().exports, external)) return nullptr;
    return static_cast<IStreamExportProvider*>(CreateObject(kPlainExportProviderBoss, kStreamExportProviderIID));
  }
  int32 GetExportableFlavors(uint32 internal, Q7Vector<uint32>& flavors) override {
    return Append(internal, GetProviderFlavors().exports, flavors);
  }
  int32 GetImportableFlavors(uint32 internal, Q7Vector<uint32>& flavors) override {
    return Append(internal, GetProviderFlavors().imports, flavors);
  }

 private:
  static int32 Append(uint32 internal, const std::vector<uint32>& list, Q7Vector<uint32>& flavors) {
    if (internal != kPageItemFlavor) return 0;
    for (uint32 f : list) flavors.push_back(f);
    return static_cast<int32>(list.size());
  }
};
VL_HOST_IMPLEMENTATION(DataExchangeProviderUtils, kDataExchangeProviderUtilsImpl);

}  // namespace

void SetProviderFlavors(const ProviderFlavors& flavors) {
  std::lock_guard lock(gFlavorsMutex);
  gFlavors = flavors;
}

ProviderFlavors GetProviderFlavors() {
  std::lock_guard lock(gFlavorsMutex);
  return gFlavors;
}

}  // namespace vlhost
