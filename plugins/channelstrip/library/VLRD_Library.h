// The morph-data library: the .vld files of the library folder and its direct subfolders, loaded
// once into a sorted tree, flattened for the browser, found by name and sent to the device.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace lx62::chstrip {

// Files above this size are not listed: a morph-data file is one 512-byte block.
inline constexpr std::uintmax_t kMaxMorphFileSize = 4096;

// One tree entry: a folder (no data) or a file (its bytes).
class VLRD_Data
{
public:
    virtual ~VLRD_Data() = default;
    // Folders before files, then names without regard to case, then by bytes (a stable order).
    virtual bool isLessThan(const VLRD_Data& other) const;
    virtual bool isFolder() const { return data_.empty(); }
    virtual bool isExpanded() const { return expanded_ != 0; }
    virtual void setExpanded(uint8_t expanded) { expanded_ = expanded; }
    virtual const std::string& getName() const { return name_; }
    // The block's morph id (bytes 16..19); false always, as the id never decides a match.
    virtual bool getId(int32_t* out) const;
    virtual const std::vector<uint8_t>& getData() const { return data_; }
    virtual uint32_t getSize() const { return static_cast<uint32_t>(data_.size()); }
    virtual void copyChildren(std::vector<VLRD_Data*>& out) const;
    virtual std::vector<std::unique_ptr<VLRD_Data>>& getChildren() { return children_; }
    virtual std::vector<std::unique_ptr<VLRD_Data>>& setFolderName(const std::string& name);
    virtual std::vector<uint8_t>& setFileData(const std::string& name, uint32_t size);

private:
    std::string name_;
    std::vector<uint8_t> data_;
    std::vector<std::unique_ptr<VLRD_Data>> children_;
    uint8_t expanded_ = 0;
};

struct VLRD_Select
{
    VLRD_Data* entry;
    int32_t depth;
};

// The scan of the library folder.
class VLRD_Collection
{
public:
    virtual ~VLRD_Collection() = default;
    virtual void scan(std::vector<std::unique_ptr<VLRD_Data>>& out) = 0;
    // Why the last scan left files or folders out, one line each ("<path>": reason).
    virtual const std::vector<std::string>& refusals() const = 0;
    // Where a person puts files for this collection to find them; empty when it has no folder.
    virtual std::filesystem::path location() const { return {}; }
};

// The library folder of this user: <documents>/Zelvane/VLRD, where <documents> is the XDG
// documents folder ($XDG_DOCUMENTS_DIR, else $HOME/Documents).
std::filesystem::path libraryFolder();

// Scans one folder (and its direct subfolders); a missing folder gives an empty library.
class VLRD_FolderCollection : public VLRD_Collection
{
public:
    explicit VLRD_FolderCollection(std::filesystem::path folder) : folder_(std::move(folder)) {}
    void scan(std::vector<std::unique_ptr<VLRD_Data>>& out) override;
    const std::vector<std::string>& refusals() const override { return refusals_; }
    std::filesystem::path location() const override { return folder_; }
    bool locateFolder() const;

private:
    void scanFolder(int depth, const std::filesystem::path& folder,
                    std::vector<std::unique_ptr<VLRD_Data>>& out);
    void refuse(const std::filesystem::path& path, const std::string& reason);

    std::filesystem::path folder_;
    std::vector<std::string> refusals_;
};

// What the library needs of the device side (the strip's storage).
class VLRD_Device
{
public:
    virtual ~VLRD_Device() = default;
    virtual void readMorphName(char buffer[256]) = 0;
    virtual void readMorphId(uint8_t buffer[4]) = 0;
    virtual int sendMorphData(const char* name, const uint8_t* block, int size) = 0;
};

// Case-insensitive byte comparison (ASCII letters), negative, 0 or positive.
int compareNoCase(const std::string& a, const std::string& b);

// Threads: built and used on the thread that owns the storage (the host's UI thread); no lock.
class VLRD_Manager
{
public:
    // `device` may be null (no device side); not owned.
    VLRD_Manager(VLRD_Device* device, std::unique_ptr<VLRD_Collection> collection);
    virtual ~VLRD_Manager() = default;

    virtual void load();
    virtual const std::vector<VLRD_Select>& getFlatList() const { return flat_; }
    virtual VLRD_Data* getCurrent() const { return current_; }
    virtual void setCurrent(VLRD_Data* entry) { current_ = entry; }
    // An exact name first (depth first in tree order); only then the first file whose name
    // begins with the first n characters. An empty name finds nothing.
    virtual VLRD_Data* findByNamePrefix(const std::string& name, size_t n,
                                        std::vector<std::unique_ptr<VLRD_Data>>& list);
    // The file whose name is exactly the device's morph name and whose block carries the device's
    // morph id (bytes 16 to 19), or null.
    virtual VLRD_Data* findDeviceEntry();
    virtual void rebuildFlatList();
    virtual void collapseTree() { collapseAll(top_); }
    virtual VLRD_Data* findByName(const std::string& name);
    // The device side's result (0 sent .. 4 no device); 4 without a device side.
    virtual int sendToDevice(const char* name, const uint8_t* block, int size);
    std::vector<std::unique_ptr<VLRD_Data>>& topLevel() { return top_; }
    // The files and folders the last load left out, each with its reason.
    const std::vector<std::string>& getRefusals() const { return refusals_; }
    // The library folder, to tell a person where morph-data files go (empty when there is none).
    std::filesystem::path getLocation() const { return collection_ ? collection_->location() : std::filesystem::path(); }

private:
    void flatten(int32_t depth, const std::vector<VLRD_Data*>& list);
    void collapseAll(std::vector<std::unique_ptr<VLRD_Data>>& list);

    VLRD_Device* device_;
    std::unique_ptr<VLRD_Collection> collection_;
    std::vector<std::unique_ptr<VLRD_Data>> top_;
    std::vector<VLRD_Select> flat_;
    std::vector<std::string> refusals_;
    VLRD_Data* current_ = nullptr;
};

} // namespace lx62::chstrip
