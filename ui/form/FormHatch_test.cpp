// Tests of the form hatch: every forwarder of the interface is compiled, and the inner form is
// the one set.
#include "ui/form/FormHatch.h"
#include <gtest/gtest.h>

using namespace Velmorak;

// Instantiating the whole class checks each forwarder against the interface it overrides.
template class Velmorak::CFormHatchImpl<IForm, IForm>;
template class Velmorak::CFormHatchImpl<Zuli::CNull, IForm>;

TEST(FormHatch, ImplementsTheInterfaceAndKeepsItsForm)
{
    CFormHatchImpl<IForm, IForm> inner;
    CFormHatchImpl<IForm, IForm> outer(&inner);
    IForm* asForm = &outer;
    EXPECT_NE(nullptr, asForm);
    EXPECT_EQ(&inner, outer.GetForm());
    outer.SetForm(nullptr);
    EXPECT_EQ(nullptr, outer.GetForm());
    CFormHatchImpl<Zuli::CNull, IForm> parserHatch(&inner);
    EXPECT_EQ(&inner, parserHatch.GetForm());
}
