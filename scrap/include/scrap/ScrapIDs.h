// Identifiers of the scrap and page-item clipboard.
#pragma once
#include "vellora/IDType.h"

constexpr ImplementationID kPageItemScrapDataImpl{0xf03};
constexpr ImplementationID kPageItemScrapHandlerImpl{0xf04};
constexpr ImplementationID kDeleteCleanupProviderImpl{0xf0f};
constexpr ImplementationID kPageItemLayerDataImpl{0xf10};
constexpr ImplementationID kDuplicatePrefsImpl{0xf1a};
constexpr ImplementationID kUIDRefCountImpl{0x118};
constexpr ImplementationID kPersistUIDDataImpl{0x119};
constexpr ImplementationID kFlavorDataImpl{0x7508};
constexpr ImplementationID kScrapUtilsImpl{0x16103};
constexpr ImplementationID kPageItemDEHHelperProviderImpl{0xf14};
constexpr ImplementationID kPageItemDataExchHandlerDefaultHelperImpl{0xf15};
constexpr ImplementationID kPageItemDataExchHandlerPDFHelperImpl{0xf16};
constexpr ImplementationID kPageItemDataExchHandlerImporterHelperImpl{0xf17};
constexpr ImplementationID kPageItemDataExchHandlerPICTImportHelperImpl{0xf19};

// The service under which the page-item scrap handler's flavor helpers are found.
constexpr ServiceID kPageItemDEHHelperService{0xf03};
constexpr ServiceID kDeleteCleanupService{0xf01};

constexpr ImplementationID kDeleteCmdImpl{0xf05};
constexpr ImplementationID kCopyCmdImpl{0xf06};
constexpr ImplementationID kPasteCmdImpl{0xf08};
constexpr ImplementationID kPasteInsideCmdImpl{0xf09};
constexpr ImplementationID kDuplicateCmdImpl{0xf0e};

// The clipboard commands: each carries ICopyCmdData and ISubCommandList; copy also
// IPrivateCopyCmdData, duplicate the layers of what it duplicates, clear its delete
// mode in ICommandIntData.
constexpr ClassID kCopyCmdBoss{0xf9b60};
constexpr ClassID kPasteCmdBoss{0xf9b61};
constexpr ClassID kPasteInsideCmdBoss{0xf9b62};
constexpr ClassID kDeleteCmdBoss{0xf9b63};
constexpr ClassID kDuplicateCmdBoss{0xf0c};
// The memory stream the PICT import helper reads its padded data from.
constexpr ClassID kMemoryReadStreamBoss{0xf13};
// Deletes the objects of its item list, each with its branch.
constexpr ClassID kDeleteItemCmdBoss{0xf02};
// The host's alert command, scheduled to warn once the clear is over.
constexpr ClassID kShowAlertCmdBoss{0x16127};
// The class that carries the delete-cleanup service provider.
constexpr ClassID kDeleteCleanupProviderBoss{0xf9b00};
