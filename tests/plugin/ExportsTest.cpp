// The built plug-in library's dynamic symbol table, read from the file itself.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

#include "PlugInTestSupport.h"

namespace {

// Defined, non-local symbols of the ELF64 file's .dynsym; every offset is checked
// against the file's size before it is read.
bool ReadExportedSymbols(const std::filesystem::path& path, std::set<std::string>& names, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration. A file that
  // cannot be opened gives an empty vector, which the header check then rejects.
  const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto fail = [&](const char* why) {
    error = why;
    return false;
  };
  // Subtracting avoids the overflow that offset + size could have, and the first test keeps the
  // subtraction from wrapping. With 100 bytes, offset 90 and size 20 fail, because 20 exceeds 10.
  auto fits = [&](uint64 offset, uint64 size) { return offset <= file.size() && size <= file.size() - offset; };
  Elf64_Ehdr header;
  if (!fits(0, sizeof header)) return fail("too short for an ELF header");
  std::memcpy(&header, file.data(), sizeof header);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
    return fail("not an ELF64 file");
  if (header.e_shentsize != sizeof(Elf64_Shdr) || !fits(header.e_shoff, uint64(header.e_shnum) * sizeof(Elf64_Shdr)))
    return fail("bad section table");
  auto section = [&](uint64 i) {
    Elf64_Shdr s;
    // Copied out rather than cast, since the file's offsets need not be aligned for the struct.
    // The caller must keep i below e_shnum.
    std::memcpy(&s, file.data() + header.e_shoff + i * sizeof s, sizeof s);
    return s;
  };
  bool found = false;
  for (uint64 i = 0; i < header.e_shnum; ++i) {
    const Elf64_Shdr symbols = section(i);
    if (symbols.sh_type != SHT_DYNSYM) continue;
    found = true;
    if (symbols.sh_entsize != sizeof(Elf64_Sym) || !fits(symbols.sh_offset, symbols.sh_size) ||
        symbols.sh_link >= header.e_shnum)
      return fail("bad .dynsym");
    // For a symbol table, sh_link is the index of the section holding its names.
    const Elf64_Shdr strings = section(symbols.sh_link);
    if (!fits(strings.sh_offset, strings.sh_size)) return fail("bad .dynstr");
    for (uint64 k = 0; k < symbols.sh_size / sizeof(Elf64_Sym); ++k) {
      Elf64_Sym sym;
      std::memcpy(&sym, file.data() + symbols.sh_offset + k * sizeof sym, sizeof sym);
      // Undefined entries are what the library imports, not what it exports.
      if (sym.st_shndx == SHN_UNDEF || ELF64_ST_BIND(sym.st_info) == STB_LOCAL) continue;
      if (sym.st_name >= strings.sh_size) return fail("symbol name outside .dynstr");
      const char* name = file.data() + strings.sh_offset + sym.st_name;
      // The length is capped at the section's end, so a name without a terminator cannot run past
      // it.
      names.insert(std::string(name, strnlen(name, strings.sh_size - sym.st_name)));
    }
  }
  if (!found) return fail("no .dynsym");
  return true;
}

TEST(PlugInLibraryExports, OnlyGetPlugInIsDefined) {
  std::set<std::string> names;
  std::string error;
  ASSERT_TRUE(ReadExportedSymbols(quiretest::kLibrary, names, error)) << error;
  // Comparing whole sets makes an extra export fail just as a missing one does.
  EXPECT_EQ(names, std::set<std::string>{"GetPlugIn"});
}

}  // namespace
