#pragma once
// The web build's host: the page's `window.quilloryHost`, an object whose methods are the host
// activity's (getCountry, getLanguage, getAF, showRewardedVideo, …), so that a web portal can put
// its own ads and analytics behind the game. A method answers with a string, null or nothing
// (undefined counts as null); a method the object lacks answers null. The page sends messages
// back with quillory.sendHostMessage(name, argument), which posts them to the mailbox like any
// host's. Calls and messages go into the host journal as with the other hosts.
#include <optional>
#include <string>
#include <string_view>

#include "bridge/host.h"

namespace bridge {

class JsHost : public Host {
  public:
    std::string_view kind() const override { return "js"; }
    // Found when the page has a window.quilloryHost object.
    bool lookUp(std::string_view className, std::string& error) override;
    std::optional<std::string> call(std::string_view method, const HostArgs& args) override;

    // The page has a host object (window.quilloryHost).
    static bool pageHasHost();
};

} // namespace bridge
