/*
 * Decides whether a path of names may be selected while a tutorial runs, by comparing it with
 * lists held in this object. Outside a tutorial every path is allowed. During one, a path passes
 * when one of the three checks behind checkSelect() accepts it, and a list without entries accepts
 * nothing.
 */
#include "vantor/TempState.h"

#include <string>

#include "ludra/GameState.h"
#include "vantor/GameState.h"
#include "vantor/vantor.h"

namespace vantor
{
	namespace
	{
		// Byte for byte: an allowed path names exactly one object of exactly one dataset.
		bool sameParts(const darray<dstr>& a, const darray<dstr>& b)
		{
			if (a.size() != b.size())
			{
				return false;
			}
			// Order counts: {"a", "b"} does not match {"b", "a"}.
			for (int i = 0; i < a.size(); ++i)
			{
				if (static_cast<const std::string&>(a[i]) != static_cast<const std::string&>(b[i]))
				{
					return false;
				}
			}
			return true;
		}

		bool tutorialActive()
		{
			return (gameState != nullptr && gameState->tutorialActive);
		}
	} // namespace

	TempState::~TempState() = default;

	dstr TempState::getLuaClassName() const
	{
		return "vantor.TempState";
	}

	dstr TempState::getLuaMetatableName() const
	{
		return "vantor.TempState.__class_metatable";
	}

	void TempState::clear()
	{
		ludra::TempState::clear();
		this->clearSelectData();
	}

	void TempState::clearSelectData()
	{
		this->selectGuiData.clear();
		this->selectObjectData.clear();
		this->selectCustomData.clear();
	}

	// With a tutorial active and all three lists empty the answer is false for every path, so
	// selection stays closed until a list is filled.
	bool TempState::checkSelect(const darray<dstr>& parts)
	{
		if (!tutorialActive())
		{
			return true;
		}
		if (this->selectGuiData.size() > 0 && this->_checkSelectGui(parts))
		{
			return true;
		}
		if (this->selectObjectData.size() > 0 && this->_checkSelectObject(parts))
		{
			return true;
		}
		return (this->selectCustomData.size() > 0 && this->_checkSelectCustom(parts));
	}

	// Copies the index held here instead of adding to the stored one, so a repeated call changes
	// nothing more.
	void TempState::increaseTutorialStepIndex()
	{
		if (tutorialActive())
		{
			gameState->tutorialStepIndex = this->tutorialStepIndex;
		}
	}

	bool TempState::_checkSelectGui(darray<dstr> parts)
	{
		// The size test keeps an empty list from matching an empty path, which sameParts() would
		// call equal.
		return (!tutorialActive() || (this->selectGuiData.size() > 0 && sameParts(this->selectGuiData, parts)));
	}

	bool TempState::_checkSelectObject(darray<dstr> parts)
	{
		return (!tutorialActive() || (this->selectObjectData.size() > 0 && sameParts(this->selectObjectData, parts)));
	}

	bool TempState::_checkSelectCustom(darray<dstr> /*parts*/)
	{
		return true;
	}
} // namespace vantor
