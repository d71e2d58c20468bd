#include "plugins/channelstrip/library/VLRD_Library.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

namespace lx62::chstrip {

namespace fs = std::filesystem;

int compareNoCase(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca - cb;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

bool VLRD_Data::isLessThan(const VLRD_Data& other) const
{
    if (isFolder() != other.isFolder())
        return isFolder();
    const int order = compareNoCase(name_, other.name_);
    return order != 0 ? order < 0 : name_ < other.name_;
}

bool VLRD_Data::getId(int32_t* out) const
{
    if (out && data_.size() >= 20)
        std::memcpy(out, data_.data() + 16, 4);
    return false;
}

void VLRD_Data::copyChildren(std::vector<VLRD_Data*>& out) const
{
    out.clear();
    for (const auto& child : children_)
        out.push_back(child.get());
}

std::vector<std::unique_ptr<VLRD_Data>>& VLRD_Data::setFolderName(const std::string& name)
{
    name_ = name;
    return children_;
}

std::vector<uint8_t>& VLRD_Data::setFileData(const std::string& name, uint32_t size)
{
    name_ = name;
    data_.assign(size, 0);
    return data_;
}

fs::path libraryFolder()
{
    fs::path documents;
    if (const char* xdg = std::getenv("XDG_DOCUMENTS_DIR"); xdg && *xdg)
        documents = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        documents = fs::path(home) / "Documents";
    else
        return {};
    return documents / "Zelvane" / "VLRD";
}

bool VLRD_FolderCollection::locateFolder() const
{
    std::error_code error;
    return !folder_.empty() && fs::is_directory(folder_, error);
}

void VLRD_FolderCollection::scan(std::vector<std::unique_ptr<VLRD_Data>>& out)
{
    refusals_.clear();
    if (locateFolder())
        scanFolder(0, folder_, out);
}

void VLRD_FolderCollection::refuse(const fs::path& path, const std::string& reason)
{
    const fs::path inside = path.lexically_relative(folder_);
    const bool shown = !inside.empty() && inside != ".";
    refusals_.push_back("\"" + (shown ? inside : path).string() + "\": " + reason);
}

namespace {

bool hasVldExtension(const fs::path& path)
{
    const std::string ext = path.extension().string();
    return ext.size() == 4 && compareNoCase(ext, ".vld") == 0;
}

} // namespace

void VLRD_FolderCollection::scanFolder(int depth, const fs::path& folder,
                                       std::vector<std::unique_ptr<VLRD_Data>>& out)
{
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) {
        refuse(folder, "the folder cannot be read (" + error.message() + ")");
        return;
    }
    // The listing order of a directory is the file system's: gather first, sort by name.
    std::vector<fs::directory_entry> entries;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error) {
            refuse(folder, "the folder could not be read to its end (" + error.message() + ")");
            break;
        }
        entries.push_back(*it);
    }
    std::sort(entries.begin(), entries.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path() < b.path(); });
    for (const fs::directory_entry& entry : entries) {
        std::error_code kindError;
        const bool isFile = entry.is_regular_file(kindError);
        if (hasVldExtension(entry.path()) && !isFile && !entry.is_directory(kindError)) {
            refuse(entry.path(),
                   "not a file that can be read (" +
                       (kindError ? kindError.message() : std::string("a device, pipe or socket")) + ")");
        } else if (isFile && hasVldExtension(entry.path())) {
            const std::uintmax_t size = entry.file_size(kindError);
            if (kindError) {
                refuse(entry.path(), "its size cannot be read (" + kindError.message() + ")");
                continue;
            }
            if (size > kMaxMorphFileSize) {
                refuse(entry.path(),
                       std::to_string(size) + " bytes, too large for morph data (one 512-byte block)");
                continue;
            }
            std::ifstream in(entry.path(), std::ios::binary);
            if (!in) {
                refuse(entry.path(), "the file cannot be opened for reading");
                continue;
            }
            auto data = std::make_unique<VLRD_Data>();
            std::vector<uint8_t>& bytes =
                data->setFileData(entry.path().stem().string(), static_cast<uint32_t>(size));
            in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
            if (static_cast<std::uintmax_t>(in.gcount()) != size ||
                in.peek() != std::char_traits<char>::eof()) {
                refuse(entry.path(), "the file changed while it was read");
                continue; // left out rather than half read
            }
            out.push_back(std::move(data));
        } else if (entry.is_directory(kindError) && depth < 1) {
            auto data = std::make_unique<VLRD_Data>();
            auto& children = data->setFolderName(entry.path().filename().string());
            scanFolder(depth + 1, entry.path(), children);
            out.push_back(std::move(data));
        }
    }
}

VLRD_Manager::VLRD_Manager(VLRD_Device* device, std::unique_ptr<VLRD_Collection> collection)
    : device_(device), collection_(std::move(collection))
{
}

void VLRD_Manager::load()
{
    current_ = nullptr;
    flat_.clear();
    top_.clear();
    refusals_.clear();
    if (collection_) {
        collection_->scan(top_);
        refusals_ = collection_->refusals();
    }
    std::sort(top_.begin(), top_.end(), [](const auto& a, const auto& b) { return a->isLessThan(*b); });
    rebuildFlatList();
}

void VLRD_Manager::rebuildFlatList()
{
    flat_.clear();
    std::vector<VLRD_Data*> list;
    for (const auto& entry : top_)
        list.push_back(entry.get());
    flatten(0, list);
}

void VLRD_Manager::flatten(int32_t depth, const std::vector<VLRD_Data*>& list)
{
    for (VLRD_Data* entry : list) {
        flat_.push_back({entry, depth});
        if (entry->isFolder() && entry->isExpanded()) {
            std::vector<VLRD_Data*> children;
            entry->copyChildren(children);
            std::sort(children.begin(), children.end(), [](auto* a, auto* b) { return a->isLessThan(*b); });
            flatten(depth + 1, children);
        }
    }
}

void VLRD_Manager::collapseAll(std::vector<std::unique_ptr<VLRD_Data>>& list)
{
    for (auto& entry : list)
        if (entry->isFolder()) {
            collapseAll(entry->getChildren());
            entry->setExpanded(0);
        }
}

namespace {

VLRD_Data* findFile(std::vector<std::unique_ptr<VLRD_Data>>& list, const auto& matches)
{
    for (auto& entry : list) {
        if (entry->isFolder()) {
            if (VLRD_Data* found = findFile(entry->getChildren(), matches))
                return found;
        } else if (matches(entry->getName())) {
            return entry.get();
        }
    }
    return nullptr;
}

} // namespace

VLRD_Data* VLRD_Manager::findByName(const std::string& name)
{
    return findFile(top_, [&](const std::string& entry) { return entry == name; });
}

VLRD_Data* VLRD_Manager::findByNamePrefix(const std::string& name, size_t n,
                                          std::vector<std::unique_ptr<VLRD_Data>>& list)
{
    if (name.empty() || n == 0)
        return nullptr;
    if (VLRD_Data* exact = findFile(list, [&](const std::string& entry) { return entry == name; }))
        return exact;
    const std::string prefix = name.substr(0, n);
    return findFile(list,
                    [&](const std::string& entry) { return entry.compare(0, prefix.size(), prefix) == 0; });
}

VLRD_Data* VLRD_Manager::findDeviceEntry()
{
    if (!device_)
        return nullptr;
    char name[256] = {};
    device_->readMorphName(name);
    name[255] = '\0';
    uint8_t id[4] = {};
    device_->readMorphId(id);
    // The device's name is complete: only a file of exactly that name, whose block carries the
    // device's morph id, is its morph data.
    VLRD_Data* entry = findByName(name);
    if (!entry || entry->getSize() < 20 || std::memcmp(entry->getData().data() + 16, id, sizeof id) != 0)
        return nullptr;
    return entry;
}

int VLRD_Manager::sendToDevice(const char* name, const uint8_t* block, int size)
{
    return device_ ? device_->sendMorphData(name, block, size) : 4;
}

} // namespace lx62::chstrip
