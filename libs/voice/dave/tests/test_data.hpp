/*
 * Loads test vectors from the directory named by KESTRAVA_DAVE_TEST_DATA and turns their hex
 * strings into bytes.
 */
#pragma once

#include "voice/dave/bytes.hpp"

#include <boost/json.hpp>

#include <fstream>
#include <sstream>
#include <string>

namespace voice::dave::testing {

// A file that cannot be opened gives an empty string, which read_json's parser rejects by
// throwing.
inline std::string read_data(const std::string& name) {
    std::ifstream in(std::string(KESTRAVA_DAVE_TEST_DATA) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline boost::json::value read_json(const std::string& name) { return boost::json::parse(read_data(name)); }

inline Bytes hex(const boost::json::value& v) { return from_hex(v.as_string()); }

}  // namespace voice::dave::testing
