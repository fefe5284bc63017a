#pragma once
// Sets environment variables for one test and puts every one it touched back as it was,
// also when the test stops early on a failed assertion.
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace test {

class ScopedEnv {
  public:
    ScopedEnv() = default;
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv() {
        for (auto& [name, value] : saved_)
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
    }
    // A null value removes the variable.
    void set(const char* name, const char* value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }

  private:
    std::map<std::string, std::optional<std::string>> saved_;
};

} // namespace test
