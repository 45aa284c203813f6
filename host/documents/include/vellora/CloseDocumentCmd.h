// The host's document-close command. Before a document's database closes, the host
// announces it on the application's document list (the application's subject, protocol
// kDocumentListIID): change kCloseDocumentCmdBoss, the command as changedBy, its item list
// naming the document, in state kNotDone. It is a notice: the command manager never runs
// it.
#pragma once
#include "vellora/IRvUnknown.h"

constexpr ClassID kCloseDocumentCmdBoss{0xf8a24};
// The protocol of document-list changes.
constexpr RvIID kDocumentListProtocol{0xe01};
