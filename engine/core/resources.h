#pragma once
// Read-only resources shipped under data/, by resource name: "Levels/12" is data/Levels/12.txt.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Resources {
  public:
    static void setDataDir(std::filesystem::path dir);
    static const std::filesystem::path& dataDir();
    // Grows whenever the data directory changes, so lookups kept by name can be dropped.
    static uint64_t generation() { return generation_; }
    // The file behind a resource name; text resources carry ".txt", art ".svg" or ".png".
    [[nodiscard]] static std::optional<std::filesystem::path> locate(std::string_view name);
    [[nodiscard]] static std::optional<std::string> loadText(std::string_view name);

  private:
    static inline uint64_t generation_ = 0;
};

// Reads a whole regular file of at most kDataFileBytes; nullopt when it cannot be read (files
// named from outside go through readInputFile, which says why).
inline constexpr std::size_t kDataFileBytes = 64u << 20;
[[nodiscard]] std::optional<std::string> readFile(const std::filesystem::path& path);

} // namespace engine
