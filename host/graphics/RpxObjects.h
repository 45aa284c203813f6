// The graphics library's objects behind its handles (private to the host).
#pragma once
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "vellora/Rpx.h"

enum class RpxHandleKindTag : int32 { kColorSpace = 1, kColorSpaceList, kFunction, kFunctionList, kPaint };

struct RpxObject {
  explicit RpxObject(RpxHandleKindTag kind);
  virtual ~RpxObject();
  RpxObject(const RpxObject&) = delete;
  RpxObject& operator=(const RpxObject&) = delete;

  mutable std::atomic<int32> fRefs{1};
  RpxHandleKindTag fKind;
};

struct RpxFunction;
struct RpxColorSpaceList;

struct RpxColorSpace : RpxObject {
  RpxColorSpace() : RpxObject(RpxHandleKindTag::kColorSpace) {}
  ~RpxColorSpace() override;

  int32 family = 0;
  std::string profile;                      // device and L*a*b* spaces
  float white[3] = {0, 0, 0};               // L*a*b*
  std::string name;                         // separation
  bool spot = false;                        // separation: named, not a device colorant
  int32 colorant = -1;                      // process separation: its device colorant
  std::vector<float> altValues;             // separation: the base's color at full tint
  RpxColorSpace* base = nullptr;            // separation, N-channel, indexed
  RpxFunction* tint = nullptr;              // separation, N-channel
  RpxColorSpaceList* channels = nullptr;    // N-channel
  std::vector<std::string> colorants;       // N-channel
  int32 hival = 0;                          // indexed
  std::vector<uint8> lookup;                // indexed
};

struct RpxColorSpaceList : RpxObject {
  RpxColorSpaceList() : RpxObject(RpxHandleKindTag::kColorSpaceList) {}
  ~RpxColorSpaceList() override;
  std::vector<RpxColorSpace*> items;
};

struct RpxFunctionList;

struct RpxFunction : RpxObject {
  RpxFunction() : RpxObject(RpxHandleKindTag::kFunction) {}
  ~RpxFunction() override;

  int32 type = kRpxFunctionOther;
  int32 inputs = 1, outputs = 0;
  std::vector<float> c0, c1;  // interpolation
  float exponent = 1;
  RpxFunctionList* subs = nullptr;  // stitching
  std::vector<float> bounds, encode;
  float domain0 = 0, domain1 = 1;
  std::function<void(const float*, float*)> other;
  RpxObject* held = nullptr;  // what `other` reads
};

struct RpxFunctionList : RpxObject {
  RpxFunctionList() : RpxObject(RpxHandleKindTag::kFunctionList) {}
  ~RpxFunctionList() override;
  std::vector<RpxFunction*> items;
};

struct RpxPaintObject : RpxObject {
  RpxPaintObject() : RpxObject(RpxHandleKindTag::kPaint) {}
  ~RpxPaintObject() override;

  int32 kind = kRpxOtherPaint;
  RpxColorSpace* space = nullptr;
  std::vector<float> components;
  RpxAxialShading axial;
  RpxRadialShading radial;
  RpxFunctionList* functions = nullptr;
};
