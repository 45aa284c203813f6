// The private swatch operations on the utilities boss: copying swatches into a list,
// replacing the inks of colors and mixed-ink groups, the swatch-library folder and color
// book look-ups. The order of the operations is part of the interface.
#pragma once
#include "vellora/IRvUnknown.h"
#include "vellora/RvString.h"
#include "vellora/UIDList.h"
#include "vellora/UIDRef.h"
#include "vellora/VlFile.h"

class IDataBase;
class IRenderingObject;
class ISwatchList;

constexpr RvIID kPrivateSwatchCommandsIID{0x1f21};
constexpr ImplementationID kPrivateSwatchCommandsImpl{0x1f4c};

// CopySwatches' copy kinds and the flag that keeps base colors from asking.
enum SwatchCopyKind : int32 { kLoadSwatchCopy = 0, kDuplicatePlainSwatches = 1, kDuplicateMixedInkSwatches = 2 };
constexpr int32 kResolveBaseColorsSilently = 0x10;

class IPrivateSwatchCommands : public IRvUnknown {
 public:
  static constexpr RvIID kDefaultIID = kPrivateSwatchCommandsIID;

  // One lock reference more or less on every swatch the item keeps locked (the first of
  // its lists under 0x6604, 0x2503, 0x1707), within the caller's command or sequence.
  virtual void AddLockedColorRefs(const UIDRef& item) = 0;
  virtual void ReleaseLockedColorRefs(const UIDRef& item) = 0;
  // Releases the items' references, unlocks their swatches that nothing holds any longer
  // and deletes each aliasing swatch so unlocked in favour of its alias; 0, or the code of
  // the unlock or of the first deletion that failed.
  virtual ErrorCode UnlockUnreferencedSwatches(const UIDList& items) = 0;
  // A new unnamed, invisible swatch of the class made from the object and listed, in a
  // sequence of its own; kInvalidUID (the error left set) when none was made and listed.
  virtual UID CreateSwatchFromRenderingObject(const ClassID& swatchClass, IDataBase* db, IRenderingObject* source,
                                              int16 flag) = 0;
  // Copies (loads or duplicates) the swatches into the list inside one command sequence;
  // appends the target swatches made or reused to outNewSwatches. 0, 2 when the user
  // cancelled, else the code of the step that failed (also the global error code).
  virtual ErrorCode CopySwatches(const UIDList& sourceSwatches, ISwatchList* targetList, const RvString& nameSuffix,
                                 UIDList* outNewSwatches, int32 resolveMode, int32 copyKind,
                                 bool16 showSameNameAlert, int32 resolveFlags) = 0;
  // Rebuilds the color with each replaced ink given way to the parallel swatch, or
  // removed (kInvalidUID); one change-color command. 1 for lists that do not match and
  // colors that cannot be rebuilt, which stay as they were.
  virtual ErrorCode ReplaceInksInColor(const UIDRef& color, const UIDList& replacedInks,
                                       const UIDList& replacementSwatches) = 0;
  virtual ErrorCode ReplaceInksInMixedInkGroup(const UIDRef& group, const UIDList& replacedInks,
                                               const UIDList& replacementSwatches) = 0;
  // The presets folder "Swatch Libraries" (and its sub-folder) and whether it exists.
  virtual bool16 GetSwatchLibrariesFolder(VlFile* folder, const RvString& subFolder) = 0;
  // 0 when a color book holds the color (the entry is asked for with the two words).
  virtual int32 LookUpColorBookColor(const RvString& colorName, uint32 value1, uint32 value2) = 0;
  // Takes the inks of spot colors about to become process colors (newColorModel 0) out
  // of every mixed ink and mixed-ink group of the list.
  virtual ErrorCode UpdateMixedInksAfterColorChange(ISwatchList* list, const UIDList& colors,
                                                    const int32* newColorModel) = 0;
  virtual ~IPrivateSwatchCommands() = default;
};
