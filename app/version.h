#pragma once
// This build's version: the project's version and the commit it was built from
// ("2021.1 1a2b3c4d5"), as --version prints it and a recording names it.
#include <string>

namespace app {

std::string buildVersion();

} // namespace app
