// Identifiers of the reference converters: the generic one the session carries, the
// provider that announces each class's converter, and the class converters of colors,
// UI colors and inks.
#pragma once
#include "vellora/IDType.h"

constexpr ImplementationID kReferenceConverterProviderImpl{0x115};
constexpr ImplementationID kReferenceConverterImpl{0x116};
constexpr ImplementationID kColorRefConverterImpl{0x1f06};
constexpr ImplementationID kInkRefConverterImpl{0x1f15};
constexpr ImplementationID kUIColorRefConverterImpl{0x1f1b};

// The bosses that carry a class converter beside its provider.
constexpr ClassID kColorRefConverterBoss{0xf9d20};
constexpr ClassID kUIColorRefConverterBoss{0xf9d21};
constexpr ClassID kInkRefConverterBoss{0xf9d22};
