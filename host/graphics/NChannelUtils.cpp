// The N-channel builder on the utilities boss: component spaces combined by colorant into
// one space, channel values converted into its values.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <vector>

#include "RpxObjects.h"
#include "vellora/CRvUnknown.h"
#include "vellora/INChannelUtils.h"
#include "vlhost/HostImplementation.h"
#include "vlhost/Rpx.h"

namespace {

// Combines color spaces into one space and mixes their channel values into that space's values.
// AddColorSpace breaks each space into inputs, one per channel value, and drops the cached
// results. Layout then gives every input an output index, and both Mix and Combine work from that
// layout, so converted values line up with the components of the combined space. Layout and the
// combined space are built on first use and kept until another space is added. Channel values are
// expected in the order in which the spaces were added.
constexpr ImplementationID kNChannelUtilsImpl{0xf2a00};

std::atomic<int32> gLiveBuilders{0};

const vlhost::RpxTables& T() { return vlhost::GetRpxTables(); }

bool IsWholeFamily(int32 family) {
  return family == kRpxFamilyGray || family == kRpxFamilyRGB || family == kRpxFamilyCMYK || family == kRpxFamilyLab;
}

// Whether values of the family are light (1 is no ink).
bool IsLight(int32 family) { return family == kRpxFamilyGray || family == kRpxFamilyRGB; }

// NaN and both infinities become 0, so one bad value cannot spread through the products in Mix.
float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

// Where one input value goes: a component of the whole process space, or a colorant
// (a separation, which the combined space reuses).
struct Input {
  // -1 marks a colorant input, which Layout places by name; 0 or more is an index into the process
  // space, used as it stands.
  int32 processComponent = -1;
  std::string colorant;
  RpxColorSpaceHandle separation = nullptr;  // lent by a space the builder holds
};

class NChannelBuilder : public INChannelBuilder {
 public:
  NChannelBuilder(int32 family, bool16 hasProcess) : fFamily(family), fHasProcess(hasProcess) { ++gLiveBuilders; }
  ~NChannelBuilder() override {
    // Gives up the combined space, then the reference AddColorSpace took on each added space.
    Forget();
    for (RpxColorSpaceHandle cs : fSpaces) ZebContainerInterface::Release(cs);
    --gLiveBuilders;
  }

  void AddRef() const override { ++fCount; }
  void Release() const override {
    if (--fCount == 0) delete this;
  }

  ZebErr AddColorSpace(RpxColorSpaceHandle cs) override {
    if (!cs) return kZebBadArgument;
    std::vector<Input> inputs;
    RpxColorSpaceHandle process = fProcess;
    // Works on local copies, so a space refused halfway through its channels leaves the builder
    // unchanged.
    if (!Decompose(cs, inputs, process, 0)) return kZebBadArgument;
    ZebContainerInterface::AddRef(cs);
    fSpaces.push_back(cs);
    fProcess = process;
    fInputs.insert(fInputs.end(), inputs.begin(), inputs.end());
    // Releases the space an earlier GetColorSpace returned, so a caller that needs it beyond this
    // point must hold its own reference.
    Forget();
    return kZebNoErr;
  }

  RpxColorSpaceHandle GetColorSpace(uint8* flag, int32) override {
    if (flag) *flag = 0;
    // After a failed Combine fCombined is still null, so the next call tries again; null is also
    // the answer while no space was added.
    if (!fCombined && !fSpaces.empty()) Combine();
    return fCombined;
  }

  ZebErr ConvertValues(const std::vector<float>& in, std::vector<float>& out) override {
    out.clear();
    if (in.size() != fInputs.size()) return kZebBadArgument;
    Layout();
    out = Mix(in.data());
    return kZebNoErr;
  }

  int32 ConvertValues(const float* in, int32 inCount, float* out, int32 outCapacity) override {
    if (inCount != static_cast<int32>(fInputs.size()) || (inCount > 0 && !in)) return -1;
    Layout();
    // Checked before anything is written: a buffer that is too small gives -1 and stays untouched.
    // On success the answer is the number of values written.
    if (outCapacity < static_cast<int32>(fOutputs) || (fOutputs > 0 && !out)) return -1;
    std::vector<float> mixed = Mix(in);
    std::copy(mixed.begin(), mixed.end(), out);
    return static_cast<int32>(mixed.size());
  }

  int32 CountColorSpaces() const override { return static_cast<int32>(fSpaces.size()); }
  int32 CountChannelValues() const override { return static_cast<int32>(fInputs.size()); }
  int32 CountOutputValues() const override {
    // Layout fills cached members, hence the cast; the count must be right even when nothing was
    // converted or combined before.
    const_cast<NChannelBuilder*>(this)->Layout();
    return static_cast<int32>(fOutputs);
  }
  int32 GetRequestedFamily() const override { return fFamily; }
  bool16 GetRequestedHasProcess() const override { return fHasProcess; }

 private:
  // The inputs a space takes; a whole process space of another family than the one
  // already there is refused.
  static bool Decompose(RpxColorSpaceHandle cs, std::vector<Input>& inputs, RpxColorSpaceHandle& process,
                        int32 depth) {
    // The depth limit ends the recursion for DeviceN spaces nested too deeply or containing
    // themselves.
    if (!cs || depth > 32) return false;
    const int32 family = cs->family;
    if (IsWholeFamily(family)) {
      // A second process space of the same family is accepted and shares the outputs of the first:
      // two CMYK spaces make eight inputs but four process outputs.
      if (process && process->family != family) return false;
      if (!process) process = cs;
      const int32 n = T().colorSpace->NumColorComponents(cs);
      for (int32 i = 0; i < n; ++i) inputs.push_back({i, {}, nullptr});
      return true;
    }
    if (family == kRpxFamilySeparation) {
      inputs.push_back({-1, cs->name, cs});
      return true;
    }
    if (family == kRpxFamilyDeviceN && cs->channels) {
      for (RpxColorSpaceHandle ch : cs->channels->items)
        if (!Decompose(ch, inputs, process, depth + 1)) return false;
      return true;
    }
    return false;
  }

  // The process component a colorant name stands for in the whole process space.
  int32 ProcessComponentOf(const std::string& colorant) const {
    if (!fProcess) return -1;
    // The loop has no count to go by; it ends at the first index for which no colorant name comes
    // back.
    for (int32 i = 0;; ++i) {
      const char* name = T().colorSpace->GetDeviceNColorant(fProcess, i);
      if (!name) return -1;
      if (colorant == name) return i;
    }
  }

  // Outputs: the process space's components, then one per further colorant in order of
  // first appearance.
  void Layout() {
    // Runs only after the spaces are known, because a process space added late still takes the
    // first indexes. A separation "Spot" followed by CMYK gives the targets 4, 0, 1, 2, 3 and five
    // outputs; a second "Spot" would get target 4 again.
    if (fLaidOut) return;
    fTarget.assign(fInputs.size(), 0);
    fColorants.clear();
    fColorantSpaces.clear();
    const int32 processCount = fProcess ? T().colorSpace->NumColorComponents(fProcess) : 0;
    for (size_t i = 0; i < fInputs.size(); ++i) {
      const Input& input = fInputs[i];
      int32 target = input.processComponent;
      // A separation named like a process component feeds that component and gets no output of its
      // own.
      if (target < 0) target = ProcessComponentOf(input.colorant);
      if (target < 0) {
        auto it = std::find(fColorants.begin(), fColorants.end(), input.colorant);
        if (it == fColorants.end()) {
          fColorants.push_back(input.colorant);
          fColorantSpaces.push_back(input.separation);
          it = fColorants.end() - 1;
        }
        target = processCount + static_cast<int32>(it - fColorants.begin());
      }
      fTarget[i] = target;
    }
    fOutputs = static_cast<size_t>(processCount) + fColorants.size();
    fLaidOut = true;
  }

  // Channels of one output combine as inks: 1 - prod(1 - v); light values as 1 - v inks.
  // L*a*b* channel values: L as light, a and b by their offsets from neutral.
  std::vector<float> Mix(const float* in) const {
    const int32 processFamily = fProcess ? fProcess->family : -1;
    const int32 processCount = fProcess ? T().colorSpace->NumColorComponents(fProcess) : 0;
    std::vector<float> keep(fOutputs, 1.0f);  // prod(1 - ink)
    std::vector<float> offset(fOutputs, 0.0f);
    for (size_t i = 0; i < fInputs.size(); ++i) {
      const size_t target = static_cast<size_t>(fTarget[i]);
      const float v = Clamp01(in[i]);
      const bool whole = fInputs[i].processComponent >= 0;
      if (static_cast<int32>(target) < processCount && processFamily == kRpxFamilyLab) {
        // Lightness multiplies, so 0.8 and 0.5 give 0.4. The a and b values add their distances
        // from 0.5, so 0.6 and 0.7 give 0.8.
        if (target == 0) keep[0] *= v;
        else offset[target] += v - 0.5f;
        continue;
      }
      // Only values from a whole gray or RGB space are light. A separation that lands on such a
      // component is still an ink, so 0.2 of it multiplies the light by 0.8.
      const bool light = static_cast<int32>(target) < processCount && IsLight(processFamily) && whole;
      keep[target] *= light ? v : 1 - v;
    }
    std::vector<float> out(fOutputs);
    for (size_t o = 0; o < fOutputs; ++o) {
      const bool process = static_cast<int32>(o) < processCount;
      if (process && processFamily == kRpxFamilyLab)
        out[o] = o == 0 ? keep[0] : Clamp01(0.5f + offset[o]);
      else if (process && IsLight(processFamily))
        out[o] = keep[o];
      else
        out[o] = 1 - keep[o];
    }
    return out;
  }

  void Combine() {
    Layout();
    // A single colorant or a lone process space needs no new space. The existing one is shared,
    // with a reference taken to match the release in Forget.
    if (!fProcess && fColorants.size() == 1) {
      fCombined = fColorantSpaces[0];
      ZebContainerInterface::AddRef(fCombined);
      return;
    }
    if (fProcess && fColorants.empty()) {
      fCombined = fProcess;
      ZebContainerInterface::AddRef(fCombined);
      return;
    }
    RpxColorSpaceListHandle list = nullptr;
    if (T().newColorSpaceList->NewColorSpaceList(fProcess, &list) != kZebNoErr) return;
    // Added in Layout's order after the process space, which keeps the components in step with the
    // output indexes.
    for (RpxColorSpaceHandle sep : fColorantSpaces) T().colorSpaceList->AddColorSpace(list, sep);
    if (T().newColorSpace->NewNChannelColorSpace(list, 0, &fCombined) != kZebNoErr) fCombined = nullptr;
    ZebContainerInterface::Release(list);
  }

  void Forget() {
    ZebContainerInterface::Release(fCombined);
    fCombined = nullptr;
    fLaidOut = false;
  }

  // Starts at 1 for whoever created the builder; the Release that reaches 0 deletes it.
  mutable std::atomic<int32> fCount{1};
  // This and fHasProcess are only recorded for the getters; AddColorSpace does not compare spaces
  // with them.
  int32 fFamily;
  bool16 fHasProcess;
  std::vector<RpxColorSpaceHandle> fSpaces;  // held
  RpxColorSpaceHandle fProcess = nullptr;    // lent by one of fSpaces
  std::vector<Input> fInputs;
  bool fLaidOut = false;
  std::vector<int32> fTarget;
  std::vector<std::string> fColorants;
  std::vector<RpxColorSpaceHandle> fColorantSpaces;
  size_t fOutputs = 0;
  RpxColorSpaceHandle fCombined = nullptr;  // held
};

class NChannelUtils : public CRvUnknown<INChannelUtils> {
 public:
  using CRvUnknown::CRvUnknown;

  INChannelBuilder* NewNChannelBuilder(int32 family, bool16 hasProcess, int32, int32, int32, int32, int32) override {
    return new NChannelBuilder(family, hasProcess);
  }

  // Maps L from 0..100 and a and b from -128..127 to 0..1 without clamping: 50, 127, -128 give
  // 0.5, 1, 0. ChannelValuesToLab is the exact inverse, and both can work in place.
  void LabToChannelValues(const float* lab, float* out) override {
    if (!lab || !out) return;
    out[0] = lab[0] / 100;
    out[1] = (lab[1] + 128) / 255;
    out[2] = (lab[2] + 128) / 255;
  }

  void ChannelValuesToLab(const float* values, float* lab) override {
    if (!values || !lab) return;
    lab[0] = values[0] * 100;
    lab[1] = values[1] * 255 - 128;
    lab[2] = values[2] * 255 - 128;
  }
};

VL_HOST_IMPLEMENTATION(NChannelUtils, kNChannelUtilsImpl);

}  // namespace

namespace vlhost {
int32 CountLiveNChannelBuilders() { return gLiveBuilders; }
}  // namespace vlhost
