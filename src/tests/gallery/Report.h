#pragma once

#include <map>
#include <string>
#include <vector>

// The gallery's records: what each road's process reached (one line per fact, written as it happens) and
// the index page made from them.
namespace gallery
{
	// "<kind>\t<text>" with tabs and line breaks of the text escaped.
	std::string recordLine(const std::string& kind, const std::string& text);

	struct ScreenRecord
	{
		std::string id;
		bool settled = false;
		int settleFrames = 0;
		int frame = 0;
		std::vector<std::string> moving;
		std::vector<std::string> endless;
		std::vector<std::string> known;
	};

	struct RoadRecord
	{
		std::string road;
		std::vector<ScreenRecord> screens;
		std::vector<std::string> failures;
		bool ended = false;
	};

	// The record file of a road's run; an empty record when it is missing.
	RoadRecord readRecord(const std::string& path);

	struct Verdict
	{
		// Each a failure of the gallery, named.
		std::vector<std::string> problems;
		// Cases the known-faults list holds.
		std::vector<std::string> known;
		int pictures = 0;
	};

	// Reads the records of every road in every language and size below out, writes out/index.html (a row
	// per screen, a column per language and size) and judges them. endings holds how each road's process
	// ended ("" for a clean exit), keyed "<language>/<size>/<road>".
	Verdict writeIndex(const std::string& out, const std::vector<std::string>& languages, const std::vector<std::string>& sizes,
	                   const std::vector<std::string>& roads, const std::map<std::string, std::string>& endings);
} // namespace gallery
