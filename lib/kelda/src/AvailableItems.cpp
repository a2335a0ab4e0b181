#include "kelda/GameState.h"

#include "kelda/DataLookup.h"
#include "kelda/data/Item.h"
#include "kelda/data/MapItemProcessor.h"
#include "kelda/game/Map.h"
#include "kelda/game/MapItem.h"
#include "kelda/game/MapItemProcessor.h"
#include "kelda/kelda.h"

// Which items a map can make: what its visible stations give, what recipes combine from that and what its
// processors turn it into, pass by pass; of those, the ones nothing on the map takes further are final.
namespace kelda
{
	namespace
	{
		using ItemsByName = dmap<dstr, data::Item*>;

		// The first definition of each name.
		ItemsByName definitionsByName(const darray<data::Item*>& definitions)
		{
			ItemsByName byName;
			for (data::Item* definition : definitions)
			{
				if (definition != nullptr && !byName.contains(definition->name))
				{
					byName[definition->name] = definition;
				}
			}
			return byName;
		}

		// The visible processors that have their definitions.
		darray<game::MapItemProcessor*> workingProcessors(const game::Map& map)
		{
			darray<game::MapItemProcessor*> processors;
			for (game::MapItemProcessor* processor : map.mapItemProcessors)
			{
				if (processor->isVisible() && processor->mapItemProcessorData != nullptr)
				{
					processors.add(processor);
				}
			}
			return processors;
		}

		darray<dstr> namesOf(const darray<data::Item*>& definitions)
		{
			darray<dstr> names;
			for (const data::Item* definition : definitions)
			{
				names.add(definition->name);
			}
			return names;
		}

		// The known definitions of the names, in their order; unknown names are left out.
		darray<data::Item*> definitionsOf(const ItemsByName& byName, const darray<dstr>& names)
		{
			darray<data::Item*> definitions;
			for (const dstr& name : names)
			{
				auto entry = byName.find(name);
				if (entry != byName.end())
				{
					definitions.add(entry->second);
				}
			}
			return definitions;
		}

		// The inputs a processor's recipes lead to: for each of the processor's inputs among the available
		// items, the leaves of its expanded recipe. An input that sits inside another's recipe (not as its
		// last leaf) is an inner step; the others are roots.
		class ProcessorInputs
		{
		public:
			ProcessorInputs(const game::MapItemProcessor& processor, const darray<data::Item*>& available, const ItemsByName& byName)
			{
				for (const data::MapItemProcessor::Definition* entry : processor.getDefinitions())
				{
					for (data::Item* item : available)
					{
						if (entry != nullptr && item->name == entry->name && !this->inputs.has(item))
						{
							this->inputs.add(item);
						}
					}
				}
				for (data::Item* input : this->inputs)
				{
					this->leaves[input] = definitionsOf(byName, input->getExpandedRecipe());
					this->anyLeaves = this->anyLeaves || this->leaves[input].size() > 0;
				}
			}

			const darray<data::Item*>& all() const { return this->inputs; }
			bool hasLeaves() const { return this->anyLeaves; }

			// The inputs whose leaves reach a root, or which are made of one kind of leaf.
			darray<data::Item*> kept()
			{
				const darray<data::Item*> roots = this->roots();
				darray<data::Item*> kept;
				for (data::Item* input : this->inputs)
				{
					const darray<data::Item*>& leaves = this->leaves[input];
					if (leaves.size() > 0 && (leaves.containsAny(roots) || leaves.removedDuplicates().size() == 1))
					{
						kept.add(input);
					}
				}
				return kept;
			}

		private:
			darray<data::Item*> inputs;
			dmap<data::Item*, darray<data::Item*>> leaves;
			bool anyLeaves = false;

			darray<data::Item*> roots()
			{
				darray<data::Item*> roots;
				for (data::Item* input : this->inputs)
				{
					bool inner = false;
					for (data::Item* other : this->inputs)
					{
						const darray<data::Item*>& leaves = this->leaves[other];
						for (int i = 0; i + 1 < leaves.size(); ++i)
						{
							inner = inner || leaves[i] == input;
						}
					}
					if (!inner)
					{
						roots.add(input);
					}
				}
				return roots;
			}
		};

		// The items and everything their recipes are made of, as far as the definitions reach.
		darray<data::Item*> withRecipeParts(const darray<data::Item*>& items, const ItemsByName& byName)
		{
			darray<data::Item*> grown = items;
			for (int i = 0; i < grown.size(); ++i)
			{
				for (data::Item* part : definitionsOf(byName, grown[i]->recipe))
				{
					if (!grown.has(part))
					{
						grown.add(part);
					}
				}
			}
			return grown;
		}

		// One search over a map. available grows from what the stations give; remaining holds the
		// definitions not reached yet; frontier names what the last pass reached, which the processors
		// are asked about next.
		class AvailableItemsSearch
		{
		public:
			AvailableItemsSearch(const ItemsByName& byName, const darray<game::MapItemProcessor*>& processors,
			                     darray<data::Item*>& available)
			    : byName(byName), processors(processors), available(available), remaining(byName)
			{
			}

			void run(const darray<game::MapItem*>& stations)
			{
				this->addStationItems(stations);
				this->frontier = namesOf(this->available);
				while (true)
				{
					this->addCombinations();
					if (this->frontier.size() == 0)
					{
						break;
					}
					for (const game::MapItemProcessor* processor : this->processors)
					{
						this->pruneInputsOf(*processor);
					}
					if (this->frontier.size() == 0)
					{
						break;
					}
					this->addProcessedItems();
				}
			}

		private:
			const ItemsByName& byName;
			const darray<game::MapItemProcessor*>& processors;
			darray<data::Item*>& available;
			ItemsByName remaining;
			darray<dstr> frontier;

			void addStationItems(const darray<game::MapItem*>& stations)
			{
				for (const game::MapItem* station : stations)
				{
					if (!station->isVisible())
					{
						continue;
					}
					auto entry = this->byName.find(station->getItemName());
					if (entry != this->byName.end())
					{
						this->available.add(entry->second);
						this->remaining.erase(entry->first);
					}
				}
			}

			// Combinations of what is available, pass by pass, until a pass adds nothing.
			void addCombinations()
			{
				while (true)
				{
					darray<dstr> known = namesOf(this->available);
					darray<dstr> added;
					for (const auto& [name, definition] : this->remaining)
					{
						if (definition->recipe.size() > 0 && known.has(definition->recipe))
						{
							this->available.add(definition);
							added.add(name);
							known.add(name);
						}
					}
					if (added.size() == 0)
					{
						return;
					}
					for (const dstr& name : added)
					{
						this->remaining.erase(name);
					}
					this->frontier.add(added);
					this->frontier.removeDuplicates();
				}
			}

			// A processor's inputs that lead nowhere leave the frontier; those not even part of a kept
			// input's recipe are not available after all.
			void pruneInputsOf(const game::MapItemProcessor& processor)
			{
				ProcessorInputs inputs(processor, this->available, this->byName);
				if (!inputs.hasLeaves())
				{
					return;
				}
				const darray<data::Item*> kept = inputs.kept();
				const darray<data::Item*> grown = withRecipeParts(kept, this->byName);
				for (data::Item* input : inputs.all())
				{
					if (!kept.has(input))
					{
						this->frontier.removeAll(input->name);
					}
					if (!grown.has(input))
					{
						this->available.removeAll(input);
					}
				}
			}

			// What the processors make of the frontier becomes the next frontier.
			void addProcessedItems()
			{
				darray<dstr> collected;
				for (const game::MapItemProcessor* processor : this->processors)
				{
					for (const dstr& name : this->frontier)
					{
						const data::MapItemProcessor::Definition* entry = processor->mapItemProcessorData->findDefinition(name);
						if (entry != nullptr && !collected.has(entry->processedItemName))
						{
							collected.add(entry->processedItemName);
						}
					}
				}
				this->frontier.clear();
				for (const dstr& name : collected)
				{
					auto entry = this->remaining.find(name);
					if (entry != this->remaining.end())
					{
						if (!this->available.has(entry->second))
						{
							this->available.add(entry->second);
						}
						this->frontier.add(name);
						this->remaining.erase(entry);
					}
				}
			}
		};

		// Available items that no processor takes and no other available recipe uses move to the finals.
		void separateFinalItems(const darray<game::MapItemProcessor*>& processors, darray<data::Item*>& available,
		                        darray<data::Item*>& finals)
		{
			const darray<data::Item*> snapshot = available;
			for (data::Item* candidate : snapshot)
			{
				bool used = false;
				for (const game::MapItemProcessor* processor : processors)
				{
					used = used || processor->mapItemProcessorData->findDefinition(candidate->name) != nullptr;
				}
				for (const data::Item* other : snapshot)
				{
					used = used || (other != candidate && other->recipe.has(candidate->name));
				}
				if (!used)
				{
					available.remove(candidate);
					finals.add(candidate);
				}
			}
		}
	} // namespace

	void GameState::_updateAvailableItems()
	{
		this->availableItems.clear();
		this->finalItems.clear();
		const auto* typed = dynamic_cast<const game::Map*>(this->map);
		if (typed == nullptr || dataLookup == nullptr)
		{
			return;
		}
		const ItemsByName byName = definitionsByName(dataLookup->getItems());
		const darray<game::MapItemProcessor*> processors = workingProcessors(*typed);
		AvailableItemsSearch(byName, processors, this->availableItems).run(typed->mapItems);
		this->availableItems.removeDuplicates();
		separateFinalItems(processors, this->availableItems, this->finalItems);
	}
} // namespace kelda
