// The ownership of a graph being read: which objects the read made, which member owns each object, and what
// becomes of objects the data gives two owners or none.
#include <algorithm>
#include <vector>

#include "Internal.h"
#include "dorvik/Exception.h"
#include "dorvik/Log.h"
#include "dorvik/Util.h"
#include "strova/Factory.h"
#include "strova/strova.h"

namespace strova::detail
{
	namespace
	{
		ObjectRecord& recordOf(uint32_t number)
		{
			return state().records[number - 1];
		}

		bool takesOwner(Holder::Kind kind)
		{
			return kind == Holder::Kind::Owned || kind == Holder::Kind::Root;
		}

		// Refuses a second owner before anything is stored. An array file may name one object twice: its reader
		// frees each object once.
		void checkOwner(const ObjectRecord& record, uint32_t number, Serializable* object, const dstr& variableName, const Holder& holder)
		{
			const bool again = holder.kind == Holder::Kind::Root && record.owner == ObjectRecord::rootOwner;
			if (takesOwner(holder.kind) && record.owner != 0 && !again)
			{
				DORVIK_THROW(dorvik::format("Object %u of class '%s' is owned twice: '%s' cannot own it too", number,
				                            object->getClassName().c_str(),
				                            variableName.empty() ? (holder.kind == Holder::Kind::Root ? "the file's root" : "an element")
				                                                 : variableName.c_str()));
			}
		}

		void hold(ObjectRecord& record, const Holder& holder)
		{
			switch (holder.kind)
			{
			case Holder::Kind::Owned:
			case Holder::Kind::Value:
				record.owner = holder.owner;
				break;
			case Holder::Kind::Root:
				record.owner = ObjectRecord::rootOwner;
				break;
			case Holder::Kind::Shared:
				record.held = true;
				break;
			case Holder::Kind::Reference:
				break;
			}
		}

		void addReset(ObjectSlot& slot, Serializable* object)
		{
			SlotReset reset = slot.resetter();
			reset.object = object;
			state().resets.add(reset);
		}

		// An object a constructor made in an owned member goes when the data puts something else there: the
		// member's object would otherwise lose it.
		void dropReplaced(Serializable* previous, Serializable* stored, const Holder& holder)
		{
			if (holder.kind == Holder::Kind::Owned && previous != nullptr && previous != stored)
			{
				delete previous;
			}
		}

		// Whether each object still belongs to the caller's graph: held, the root's, or owned by one that belongs.
		// An owner chain that comes back to itself belongs to nobody.
		std::vector<bool> belonging(const State& current)
		{
			enum Mark : uint8_t
			{
				Unknown,
				Visiting,
				Belongs,
				Lost
			};
			const size_t count = current.records.size();
			std::vector<uint8_t> marks(count, Unknown);
			std::vector<uint32_t> chain;
			for (size_t start = 0; start < count; ++start)
			{
				uint32_t at = (uint32_t)start;
				uint8_t result = Lost;
				while (true)
				{
					if (marks[at] == Belongs || marks[at] == Lost)
					{
						result = marks[at];
						break;
					}
					if (marks[at] == Visiting)
					{
						break;
					}
					marks[at] = Visiting;
					chain.push_back(at);
					const ObjectRecord& record = current.records[at];
					if (current.objects[(int)at] == nullptr)
					{
						break;
					}
					if (record.held || record.owner == ObjectRecord::rootOwner)
					{
						result = Belongs;
						break;
					}
					// Without an owner, an object the read made is lost; one a constructor made (or held by value) is not.
					if (record.owner == 0 || record.owner > count)
					{
						result = record.owner == 0 && !record.created ? Belongs : Lost;
						break;
					}
					at = record.owner - 1;
				}
				for (uint32_t link : chain)
				{
					marks[link] = result;
				}
				chain.clear();
			}
			std::vector<bool> belongs(count);
			for (size_t i = 0; i < count; ++i)
			{
				belongs[i] = marks[i] == Belongs;
			}
			return belongs;
		}
	} // namespace

	uint32_t numberObject(Serializable* object, bool created, const Holder& holder)
	{
		State& current = state();
		current.objects.add(object);
		ObjectRecord record;
		record.created = created;
		hold(record, holder);
		current.records.push_back(record);
		if (created && holder.kind == Holder::Kind::Reference)
		{
			current.ownerless = true;
		}
		return (uint32_t)current.records.size();
	}

	void numberSkipped()
	{
		State& current = state();
		current.objects.add(nullptr);
		current.records.emplace_back();
	}

	void storeObject(ObjectSlot& slot, Serializable* object, const dstr& variableName)
	{
		if (!slot.set(object))
		{
			DORVIK_THROW(dorvik::format("Variable '%s' cannot hold an object of class '%s'", variableName.c_str(),
			                            object->getClassName().c_str()));
		}
	}

	bool storeKnownObject(ObjectSlot& slot, uint32_t number, const dstr& variableName, bool record, const Holder& holder)
	{
		State& current = state();
		if (number > (uint32_t)current.objects.size())
		{
			return false;
		}
		Serializable* previous = holder.kind == Holder::Kind::Owned ? slot.get() : nullptr;
		if (number == 0)
		{
			slot.set(nullptr);
			dropReplaced(previous, nullptr, holder);
			return true;
		}
		Serializable* known = current.objects[(int)number - 1];
		if (known != nullptr && holder.kind != Holder::Kind::Value)
		{
			checkOwner(recordOf(number), number, known, variableName, holder);
		}
		storeObject(slot, known, variableName);
		if (known == nullptr || holder.kind == Holder::Kind::Value)
		{
			dropReplaced(previous, known, holder);
			return true;
		}
		hold(recordOf(number), holder);
		dropReplaced(previous, known, holder);
		if (record)
		{
			addReset(slot, known);
		}
		return true;
	}

	Serializable* objectForBody(ObjectSlot& slot, const dstr& className, const dstr& variableName, bool record, const Holder& holder)
	{
		State& current = state();
		Serializable* object = slot.get();
		// An object that the slot already holds is read into, whatever class the data names.
		const bool created = object == nullptr;
		if (created)
		{
			object = Factory::create(className);
			if (!slot.set(object))
			{
				delete object;
				DORVIK_THROW(
				    dorvik::format("Variable '%s' cannot hold an object of class '%s'", variableName.c_str(), className.c_str()));
			}
			current.created.add(object);
			if (record)
			{
				addReset(slot, object);
			}
		}
		numberObject(object, created, holder);
		return object;
	}

	void applyMap(Variable* map)
	{
		darray<Serializable*> replaced;
		map->applyDmapSubVariables(Type::Identifier::Dmap, replaced);
		MapPtr* pointer = static_cast<MapPtr*>(map->pointer);
		State& current = state();
		pointer->addResetters(current.resets);
		if (pointer->valueOwnership != Ownership::Owned || replaced.size() == 0)
		{
			return;
		}
		for (Serializable* object : replaced)
		{
			const int index = current.objects.indexOf(object);
			if (index >= 0)
			{
				current.records[(size_t)index].owner = 0;
				current.ownerless = true;
			}
		}
	}

	void releaseOwnerless()
	{
		State& current = state();
		if (!current.ownerless)
		{
			return;
		}
		const std::vector<bool> belongs = belonging(current);
		std::vector<Serializable*> lost;
		for (size_t i = 0; i < belongs.size(); ++i)
		{
			if (!belongs[i] && current.objects[(int)i] != nullptr)
			{
				lost.push_back(current.objects[(int)i]);
			}
		}
		if (lost.empty())
		{
			return;
		}
		std::sort(lost.begin(), lost.end());
		auto isLost = [&lost](Serializable* object) { return std::binary_search(lost.begin(), lost.end(), object); };
		// Every slot that holds one is emptied first, so that no destructor below reaches another one.
		for (const SlotReset& reset : current.resets)
		{
			if (reset.object != nullptr && isLost(reset.object))
			{
				reset.reset(reset.address);
			}
		}
		// Those the read made are deleted, last first; the others go with the objects whose constructors made them.
		darray<dstr> classes;
		for (int i = current.created.size() - 1; i >= 0; --i)
		{
			Serializable* object = current.created[i];
			if (isLost(object))
			{
				classes.add(object->getClassName());
				delete object;
			}
		}
		dlog::warnf(logTag, "%d objects that nothing owns were dropped: %s", classes.size(), dorvik::joined(classes, ",").c_str());
	}
} // namespace strova::detail
