// Reads a skin container ("Korvat Resource File", "KRF2") as the brand's host does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lx62::dawhost {

// Every offset and size is checked against the file; compressed items are inflated and must come
// out at their stated size. Nothing of a bad file is kept.
class KrfArchive
{
public:
    struct Item
    {
        std::string name;
        uint32_t flags = 0; // 2 stored as is, 6 zlib stream
        uint32_t storedSize = 0;
        std::vector<uint8_t> data; // unpacked
    };

    // False with the reason in `error`; `items` then stays empty.
    bool read(const std::vector<uint8_t>& file, std::string& error);

    const std::vector<Item>& getItems() const { return items; }
    // The container's id (32 hexadecimal digits).
    const std::string& getId() const { return id; }
    // Null when there is no item of that name.
    const Item* find(const std::string& name) const;

    // Items larger than this are refused (the skins are small; a bad size must not allocate).
    static constexpr uint32_t kMaxItemSize = 64u * 1024 * 1024;

private:
    std::vector<Item> items;
    std::string id;
};

} // namespace lx62::dawhost
