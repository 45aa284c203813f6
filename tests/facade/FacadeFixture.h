// The swatch utilities fixture with the facade fetched from the utilities boss, as every
// caller fetches it.
#pragma once
#include "facade/ISwatchFacade.h"
#include "swatchutils/SwatchUtilsFixture.h"

namespace facadetest {

class FacadeFixture : public swatchtest::SwatchUtilsFixture {
 protected:
  void SetUp() override {
    SwatchUtilsFixture::SetUp();
    facade = Fetch<ISwatchFacade>();
    ASSERT_TRUE(facade);
  }
  void TearDown() override {
    facade = InterfacePtr<ISwatchFacade>();
    SwatchUtilsFixture::TearDown();
  }

  // A swatch as callers hand it to the queries: its boss.
  InterfacePtr<IRvUnknown> Boss(UID uid) const { return Get<IRvUnknown>(uid, kRvUnknownIID); }

  InterfacePtr<ISwatchFacade> facade;
};

}  // namespace facadetest
