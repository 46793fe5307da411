// Parse throughput on every input of the web-platform-tests URL data (with its base),
// side by side with libcurl's URL API on the same inputs.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "url/url.hpp"

namespace {

struct Case {
  std::string input;
  std::optional<std::string> base;
};

// The data has a few lone surrogate escapes nlohmann_json refuses; they become U+FFFD.
std::string without_lone_surrogates(std::string text) {
  for (size_t i = 0; (i = text.find("\\u", i)) != std::string::npos; i += 2) {
    if (i > 0 && text[i - 1] == '\\') continue;
    const unsigned unit = std::stoul(text.substr(i + 2, 4), nullptr, 16);
    if (unit >= 0xD800 && unit <= 0xDBFF && text.compare(i + 6, 3, "\\uD") == 0 &&
        std::stoul(text.substr(i + 8, 4), nullptr, 16) >= 0xDC00) {
      i += 6;
      continue;
    }
    if (unit >= 0xD800 && unit <= 0xDFFF) text.replace(i + 2, 4, "FFFD");
  }
  return text;
}

const std::vector<Case>& cases() {
  static const std::vector<Case> all = [] {
    std::ifstream in(ZUVO_URL_FIXTURES "/urltestdata.json");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<Case> out;
    for (const auto& entry : nlohmann::json::parse(without_lone_surrogates(text))) {
      if (!entry.is_object()) continue;
      Case c{entry["input"].get<std::string>(), std::nullopt};
      if (entry.contains("base") && entry["base"].is_string()) c.base = entry["base"].get<std::string>();
      out.push_back(std::move(c));
    }
    return out;
  }();
  return all;
}

void BM_ZuvoParse(benchmark::State& state) {
  // Bases are parsed once: a caller resolving against a page URL already has it parsed.
  std::vector<std::optional<zuvo::url::Url>> bases;
  for (const auto& c : cases()) {
    std::optional<zuvo::url::Url> base;
    if (c.base)
      if (auto parsed = zuvo::url::parse(*c.base)) base = std::move(*parsed);
    bases.push_back(std::move(base));
  }
  for (auto _ : state) {
    for (size_t i = 0; i < cases().size(); ++i) {
      auto url = zuvo::url::parse(cases()[i].input, bases[i] ? &*bases[i] : nullptr);
      benchmark::DoNotOptimize(url);
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * cases().size()));
}
BENCHMARK(BM_ZuvoParse);

void BM_CurlParse(benchmark::State& state) {
  // Non-special schemes accepted, non-ASCII and spaces percent-encoded as the WHATWG parser does.
  constexpr unsigned flags = CURLU_NON_SUPPORT_SCHEME | CURLU_URLENCODE;
  std::vector<CURLU*> bases;
  for (const auto& c : cases()) {
    CURLU* base = nullptr;
    if (c.base) {
      base = curl_url();
      if (curl_url_set(base, CURLUPART_URL, c.base->c_str(), flags) != CURLUE_OK) {
        curl_url_cleanup(base);
        base = nullptr;
      }
    }
    bases.push_back(base);
  }
  for (auto _ : state) {
    for (size_t i = 0; i < cases().size(); ++i) {
      // Setting a URL on a handle that holds the base resolves it against the base.
      CURLU* url = bases[i] ? curl_url_dup(bases[i]) : curl_url();
      CURLUcode rc = curl_url_set(url, CURLUPART_URL, cases()[i].input.c_str(), flags);
      benchmark::DoNotOptimize(rc);
      curl_url_cleanup(url);
    }
  }
  for (CURLU* base : bases) curl_url_cleanup(base);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * cases().size()));
}
BENCHMARK(BM_CurlParse);

}  // namespace

BENCHMARK_MAIN();
