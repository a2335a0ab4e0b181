/*
 * Makes MapItem creatable by its type name and reports the fields it adds to those of MapItemBase;
 * the base's list is fetched first, so the inherited fields lead.
 */
#include "kelda/data/MapItem.h"

#include "Registrar.h"
#include "strova/Variable.h"

namespace kelda::data
{
	namespace
	{
		// A namespace-scope object: its constructor registers the type while statics are set up,
		// with no explicit call.
		detail::Registrar registration("kelda::data::MapItem", &MapItem::_create);
	}

	MapItem::~MapItem() = default;

	strova::Serializable* MapItem::_create()
	{
		return new MapItem();
	}

	darray<strova::Variable*> MapItem::getVariables()
	{
		darray<strova::Variable*> variables = MapItemBase::getVariables();
		variables.add(STROVA_VARIABLE(itemName));
		variables.add(STROVA_VARIABLE(maxStockCount));
		variables.add(STROVA_VARIABLE(emptyStockImageName));
		variables.add(STROVA_VARIABLE(processTime));
		variables.add(STROVA_VARIABLE(overprocessTime));
		variables.add(STROVA_VARIABLE(startProcessSoundName));
		variables.add(STROVA_VARIABLE(processingImageNames));
		variables.add(STROVA_VARIABLE(overprocessedImageNames));
		return variables;
	}
} // namespace kelda::data
