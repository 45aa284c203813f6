// The data a new scrap document's signal carries beyond its ITargetUIDData: the document
// signal data of the document model, which the layer that knows that model fills in.
#pragma once
#include <functional>

#include "vellora/UIDRef.h"

class ISignalMgr;

namespace vlhost {

// Given the manager before the signal is raised and the scrap's document root. An empty
// function removes it.
using ScrapSignalFiller = std::function<void(ISignalMgr* signal, const UIDRef& root)>;
VL_API void SetScrapSignalFiller(ScrapSignalFiller filler);

}  // namespace vlhost
