/*
 * Turns the record files left by the separate road processes into one verdict and one HTML table.
 * A road process writes its lines through recordLine, and readRecord undoes that escaping in the
 * process that collects them, so the two must change together. writeIndex first judges every road
 * in every language and size, keeping the screens it met, and then draws the page from those kept
 * screens. The files on disk and the passed endings are its only link to the runs.
 */
#include "gallery/Report.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/KnownFaults.h"
#include "support/Screens.h"

namespace gallery
{
	namespace
	{
		// The reverse of the escaping in recordLine. An unknown escape gives its second character,
		// which also covers the doubled backslash, and a lone backslash at the end of the text
		// stays as it is.
		std::string unescape(const std::string& text)
		{
			std::string result;
			for (size_t i = 0; i < text.size(); ++i)
			{
				if (text[i] == '\\' && i + 1 < text.size())
				{
					++i;
					result += (text[i] == 'n' ? '\n' : text[i] == 't' ? '\t' : text[i]);
				}
				else
				{
					result += text[i];
				}
			}
			return result;
		}

		// The double quote is replaced as well because the result also goes into double-quoted
		// attribute values such as alt and src.
		std::string html(const std::string& text)
		{
			std::string result;
			for (char c : text)
			{
				switch (c)
				{
				case '&':
					result += "&amp;";
					break;
				case '<':
					result += "&lt;";
					break;
				case '>':
					result += "&gt;";
					break;
				case '"':
					result += "&quot;";
					break;
				default:
					result += c;
				}
			}
			return result;
		}

		// The screen's name without its number: "07-settings-title" → "settings-title".
		std::string nameOf(const std::string& id)
		{
			size_t dash = id.find('-');
			return (dash == std::string::npos ? id : id.substr(dash + 1));
		}

		std::string joined(const std::vector<std::string>& items, const std::string& separator)
		{
			std::string result;
			for (const std::string& item : items)
			{
				result += (result.empty() ? "" : separator) + item;
			}
			return result;
		}
	} // namespace

	// Escapes backslash, newline and tab, so the text stays one line and one field: a tab inside
	// it becomes a backslash and a "t". The kind is written as given and must hold no tab itself,
	// since readRecord cuts at the first one.
	std::string recordLine(const std::string& kind, const std::string& text)
	{
		std::string result = kind + "\t";
		for (char c : text)
		{
			result += (c == '\\' ? "\\\\" : c == '\n' ? "\\n" : c == '\t' ? "\\t" : std::string(1, c));
		}
		return result;
	}

	// A file that cannot be opened gives an empty record with ended false, which writeIndex
	// reports as a failed road. The same holds for a road that died halfway, but the screens it
	// had recorded are kept.
	RoadRecord readRecord(const std::string& path)
	{
		RoadRecord record;
		std::ifstream file(path);
		std::string line;
		while (std::getline(file, line))
		{
			size_t tab = line.find('\t');
			if (tab == std::string::npos)
			{
				continue;
			}
			const std::string kind = line.substr(0, tab);
			const std::string rest = line.substr(tab + 1);
			if (kind == "screen")
			{
				// id, settled, settle frames, frame count: the id is the only escaped field.
				ScreenRecord screen;
				std::stringstream fields(rest);
				std::string settled;
				std::string settleFrames;
				std::string frame;
				std::getline(fields, screen.id, '\t');
				std::getline(fields, settled, '\t');
				std::getline(fields, settleFrames, '\t');
				std::getline(fields, frame, '\t');
				// Unescaped only after the split, or a tab within the id would count as a field
				// border.
				screen.id = unescape(screen.id);
				screen.settled = (settled == "1");
				// A field absent from a line cut short is empty and reads as 0, and likewise as
				// not settled.
				screen.settleFrames = std::atoi(settleFrames.c_str());
				screen.frame = std::atoi(frame.c_str());
				record.screens.push_back(screen);
				continue;
			}
			const std::string text = unescape(rest);
			if (kind == "failure")
			{
				record.failures.push_back(text);
			}
			else if (kind == "end")
			{
				record.ended = true;
				record.road = text;
			}
			else if (!record.screens.empty())
			{
				// Detail lines carry no screen id: they belong to the last screen line before
				// them, so the writer has to put the screen first. Kinds other than "moving" and
				// "endless" land in known.
				ScreenRecord& screen = record.screens.back();
				(kind == "moving" ? screen.moving : kind == "endless" ? screen.endless : screen.known).push_back(text);
			}
		}
		return record;
	}

	// The endings are keyed "language/size/road", and an empty ending means exit code 0. The
	// folders read here must match those the road processes write to.
	Verdict writeIndex(const std::string& out, const std::vector<std::string>& languages, const std::vector<std::string>& sizes,
	                   const std::vector<std::string>& roads, const std::map<std::string, std::string>& endings)
	{
		Verdict verdict;
		std::vector<std::pair<std::string, std::string>> columns;
		// Sizes run outside, so the languages of one size stand side by side: en and de at
		// 1280x720, then en and de at 960x720.
		for (const std::string& size : sizes)
		{
			for (const std::string& language : languages)
			{
				columns.emplace_back(language, size);
			}
		}
		// Column key → screen id → record.
		std::map<std::string, std::map<std::string, ScreenRecord>> seen;
		// What the known-faults list holds → the columns that showed it.
		std::map<std::string, std::vector<std::string>> known;
		for (const auto& [language, size] : columns)
		{
			const std::string key = language + "/" + size;
			for (const std::string& road : roads)
			{
				const std::string stem = out + "/" + key + "/" + road;
				RoadRecord record = readRecord(stem + ".record");
				auto ending = endings.find(key + "/" + road);
				std::string how = (ending != endings.end() ? ending->second : "");
				// Any one sign is enough: no end line, a bad exit or a recorded failure.
				if (!record.ended || !how.empty() || !record.failures.empty())
				{
					// A recorded failure is named before the exit code, because a road with
					// failures also exits with 1 and "exit code 1" would explain less.
					std::string why = (!record.failures.empty() ? record.failures.front()
					                   : how.empty()            ? "it did not end"
					                                            : "it ended with " + how);
					std::string reached = (record.screens.empty() ? "no screen" : "screen " + record.screens.back().id);
					verdict.problems.push_back(key + " road \"" + road + "\" failed after " + reached + ": " + why + " (output: " + stem +
					                           ".log)");
					// Starts at 1 because the summary above already holds the first failure.
					for (size_t i = 1; i < record.failures.size(); ++i)
					{
						verdict.problems.push_back(key + " road \"" + road + "\": " + record.failures[i]);
					}
				}
				for (const ScreenRecord& screen : record.screens)
				{
					seen[key][screen.id] = screen;
					++verdict.pictures;
					const driver::KnownFault* fault = driver::findKnownFault("gallery", nameOf(screen.id));
					if (screen.settled)
					{
						// The entry is found by screen name alone, so it has to hold in every
						// column: settling in just one language or size is reported as a problem.
						if (fault != nullptr)
						{
							verdict.problems.push_back(key + "/" + screen.id + " settles now: the known fault (" + fault->fault +
							                           ") no longer occurs, remove its entry");
						}
						continue;
					}
					const std::string what = screen.id + " did not settle: " + joined(screen.moving, ", ");
					if (fault != nullptr)
					{
						// Columns with the same moving objects share a key and become one line,
						// ending for example "in en/1280x720, de/1280x720". A different set of
						// moving objects gives a line of its own.
						known[what + " (" + fault->fault + ")"].push_back(key);
					}
					else
					{
						verdict.problems.push_back(key + "/" + what);
					}
				}
			}
		}

		for (const auto& [what, keys] : known)
		{
			verdict.known.push_back(what + " in " + joined(keys, ", "));
		}

		std::ofstream page(out + "/index.html", std::ios::trunc);
		page << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Olvena Kitchen: every screen</title>\n"
		     << "<style>body{font-family:sans-serif;background:#222;color:#eee}table{border-collapse:collapse}"
		     << "td,th{border:1px solid #555;padding:6px;vertical-align:top}img{max-width:480px;display:block}"
		     << ".note{font-size:12px;max-width:480px}.bad{color:#f88}.known{color:#fc8}.endless{color:#8cf}</style></head><body>\n"
		     << "<h1>Olvena Kitchen: every screen</h1>\n<table>\n<tr><th>screen</th>";
		for (const auto& [language, size] : columns)
		{
			page << "<th>" << html(language) << " " << html(size) << "</th>";
		}
		page << "</tr>\n";
		for (const screens::Place& place : screens::places())
		{
			if (std::find(roads.begin(), roads.end(), place.road->name) == roads.end())
			{
				continue;
			}
			page << "<tr><td><b>" << html(place.id) << "</b><br><span class=\"note\">" << html(place.screen().caption) << "</span></td>";
			for (const auto& [language, size] : columns)
			{
				const std::string key = language + "/" + size;
				// For a column without any screen, seen[key] creates an empty map, so each of its
				// cells reads "not reached".
				auto found = seen[key].find(place.id);
				if (found == seen[key].end())
				{
					page << "<td class=\"bad\">not reached</td>";
					continue;
				}
				const ScreenRecord& screen = found->second;
				// Relative to index.html, so the output folder can be moved as a whole.
				const std::string picture = key + "/" + place.id + ".png";
				page << "<td><a href=\"" << html(picture) << "\"><img src=\"" << html(picture) << "\" alt=\"" << html(place.id)
				     << "\"></a>";
				page << "<div class=\"note\">frame " << screen.frame;
				if (!screen.settled)
				{
					page << "<div class=\"bad\">did not settle: " << html(joined(screen.moving, ", ")) << "</div>";
				}
				// Endless animations and the known log lines below are only shown on the page;
				// neither adds to the verdict.
				if (!screen.endless.empty())
				{
					page << "<div class=\"endless\">endless animation: " << html(joined(screen.endless, ", ")) << "</div>";
				}
				for (const std::string& line : screen.known)
				{
					page << "<div class=\"known\">known fault in the log: " << html(line) << "</div>";
				}
				page << "</div></td>";
			}
			page << "</tr>\n";
		}
		page << "</table>\n</body></html>\n";
		return verdict;
	}
} // namespace gallery
