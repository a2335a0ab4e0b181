#pragma once

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <string>

#include "support/KnownFaults.h"

namespace content
{
	// The cases one pack check found wrong, by the item the known-faults list names them with. A case
	// on the list is skipped with a note; any other fails, and so does an entry of the check's own
	// that no longer occurs (its mend removes it).
	class Findings
	{
	public:
		explicit Findings(std::string check) : check(std::move(check)) {}

		void add(const std::string& item, const std::string& problem)
		{
			std::string& entry = this->found[item];
			entry += (entry.empty() ? "" : "; ") + problem;
		}

		const std::map<std::string, std::string>& all() const { return this->found; }

		void report() const
		{
			int known = 0;
			for (const auto& [item, problem] : this->found)
			{
				const driver::KnownFault* fault = driver::findKnownFault(this->check, item);
				if (fault != nullptr)
				{
					++known;
					std::cout << "known fault (" << fault->fault << "), skipped: " << this->check << " " << item << ": " << problem << "\n";
					continue;
				}
				ADD_FAILURE() << this->check << " " << item << ": " << problem;
			}
			for (const driver::KnownFault& fault : driver::knownFaults())
			{
				if (this->check == fault.check && this->found.count(fault.item) == 0)
				{
					ADD_FAILURE() << "the known fault " << this->check << " " << fault.item
					              << " no longer occurs: remove its entry from the known-faults list";
				}
			}
			std::cout << this->check << ": " << this->found.size() << " findings, " << known << " of them known faults\n";
		}

	private:
		std::string check;
		std::map<std::string, std::string> found;
	};
} // namespace content
