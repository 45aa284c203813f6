// The recovery of one document through the document list's open path.
#include "RecoverDocument.h"

#include "documents/RecoverThroughDocumentList.h"

namespace {

// Missing plug-ins and conversions are asked about as for any open.
constexpr int32 kAskAboutConversion = 0;
constexpr int32 kWithUndo = 1;

}  // namespace

ErrorCode RecoverDocumentFromCommand(ICommand* command) {
  InterfacePtr<IDocumentList> list(QueryDocumentList());
  return recoversteps::RecoverThroughDocumentList(command, list.get(), kAskAboutConversion, kWithUndo);
}
