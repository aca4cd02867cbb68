// Every screen test of the program ends with the layout check on the page it leaves at rest.
#include "tests/support/screen_fixture.hpp"

namespace {

const bool kChecked = (testsupport::checkLayoutAtEnd(), true);

}  // namespace
