// The host's layout classes: spreads, page items and arrowheads.
#pragma once
#include "vellora/IDType.h"

// A spread: its page items as hierarchy children, collected through 0x202/0x208.
constexpr ClassID kSpreadBoss{0xf8f00};
// A master spread: a spread listed under the document's master spreads.
constexpr ClassID kMasterSpreadBoss{0xf8f01};
// A page item drawn by its paths: hierarchy, path marker, graphic attributes, geometry.
constexpr ClassID kSplineItemBoss{0xf8f02};
// An oval: a path item whose new path is the ellipse in its box.
constexpr ClassID kOvalItemBoss{0xf8f40};
// A group: a page item whose only content is its children.
constexpr ClassID kGroupItemBoss{0xf8f03};
// A graphic frame: a path item whose child is its content (IFrameContentState).
constexpr ClassID kGraphicFrameBoss{0xf8f04};
// A container: a group the clearing of its items may delete or dissolve.
constexpr ClassID kContainerItemBoss{0x401};
// Puts a container's only child in the container's place and deletes the container.
constexpr ClassID kDissolveContainerCmdBoss{0x404};
// A generic page item: a node of the tree (IGenericItemMarker 0x254) with children.
constexpr ClassID kGenericItemBoss{0x262};
// The scrap's root node: the parent of the page items on the scrap.
constexpr ClassID kScrapRootNodeBoss{0xf0b};

// Arrowheads, each answering IArrowhead; they differ in how far they set the line back.
constexpr ClassID kTriangleArrowheadBoss{0xf8f10};
constexpr ClassID kCircleArrowheadBoss{0xf8f11};
constexpr ClassID kBarArrowheadBoss{0xf8f12};
