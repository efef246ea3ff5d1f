#pragma once
// The shared objects a process opened at run time, each with the objects it
// was opened through: the loader's list of loaded objects (dl_iterate_phdr)
// taken twice, and the new objects' DT_NEEDED entries, which tell the objects
// that a dlopen named (the roots) from those they brought with them.

#include <elf.h>
#include <link.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace startup_probe {

struct LoadedObject {
    std::string name;                 // its DT_SONAME, else the file's name
    std::vector<std::string> needed;  // its DT_NEEDED names
};

namespace detail {

inline std::string file_name(const char* path) {
    const std::string text(path);
    const auto slash = text.rfind('/');
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

inline int add_object(dl_phdr_info* info, std::size_t, void* out) {
    // The program itself and the kernel's vDSO have no file name here.
    if (!info->dlpi_name || !*info->dlpi_name) return 0;
    const ElfW(Dyn)* dynamic = nullptr;
    for (int i = 0; i < info->dlpi_phnum; ++i)
        if (info->dlpi_phdr[i].p_type == PT_DYNAMIC)
            dynamic = reinterpret_cast<const ElfW(Dyn)*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
    LoadedObject object{detail::file_name(info->dlpi_name), {}};
    if (dynamic) {
        ElfW(Addr) strings = 0;
        for (const ElfW(Dyn)* entry = dynamic; entry->d_tag != DT_NULL; ++entry)
            if (entry->d_tag == DT_STRTAB) strings = entry->d_un.d_ptr;
        // glibc relocates the entry in place where the section is writable; else it is an offset.
        if (strings && strings < info->dlpi_addr) strings += info->dlpi_addr;
        for (const ElfW(Dyn)* entry = dynamic; strings && entry->d_tag != DT_NULL; ++entry) {
            const char* text = reinterpret_cast<const char*>(strings + entry->d_un.d_val);
            if (entry->d_tag == DT_NEEDED) object.needed.emplace_back(text);
            if (entry->d_tag == DT_SONAME) object.name = text;
        }
    }
    static_cast<std::vector<LoadedObject>*>(out)->push_back(std::move(object));
    return 0;
}

}  // namespace detail

// The shared objects loaded now, in the loader's order.
inline std::vector<LoadedObject> loaded_objects() {
    std::vector<LoadedObject> objects;
    dl_iterate_phdr(detail::add_object, &objects);
    return objects;
}

struct OpenedObject {
    std::string name;
    std::set<std::string> roots;  // the objects opened by name that brought it (itself when it is one)
};

// The objects in `now` that `before` did not hold, by name, each with the
// roots it was opened through: a new object that no other new one needs is a
// root, and a root brings what it needs, and what that needs, among the new.
inline std::vector<OpenedObject> opened_since(const std::vector<LoadedObject>& before,
                                              const std::vector<LoadedObject>& now) {
    std::set<std::string> old;
    for (const auto& object : before) old.insert(object.name);
    std::map<std::string, const LoadedObject*> fresh;
    for (const auto& object : now)
        if (!old.contains(object.name)) fresh.emplace(object.name, &object);
    std::set<std::string> needed_by_fresh;
    for (const auto& [name, object] : fresh)
        for (const auto& needed : object->needed)
            if (fresh.contains(needed) && needed != name) needed_by_fresh.insert(needed);
    std::map<std::string, std::set<std::string>> roots;
    const std::function<void(const std::string&, const std::string&)> bring = [&](const std::string& name,
                                                                                    const std::string& root) {
        const auto found = fresh.find(name);
        if (found == fresh.end() || !roots[name].insert(root).second) return;
        for (const auto& needed : found->second->needed) bring(needed, root);
    };
    for (const auto& [name, object] : fresh)
        if (!needed_by_fresh.contains(name)) bring(name, name);
    std::vector<OpenedObject> opened;
    for (const auto& [name, object] : fresh) opened.push_back({name, roots[name]});
    return opened;
}

}  // namespace startup_probe
