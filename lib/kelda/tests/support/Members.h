/*
 * Builds lists of saved member names for tests that check what an object stores. memberNames reads
 * the names from a live object, while interactableMembers and operator+ put together a list by
 * hand, shared members first.
 */
#pragma once

#include "dorvik/Array.h"
#include "dorvik/String.h"
#include "strova/Serializable.h"
#include "strova/Variable.h"

namespace kelda::test
{
	// The saved member names of an object, in getVariables order.
	inline darray<dstr> memberNames(strova::Serializable& object)
	{
		darray<dstr> names;
		for (strova::Variable* member : object.getVariables())
		{
			names.add(member->name);
			// The variables are the caller's to delete, and the name has been copied by now.
			delete member;
		}
		return names;
	}

	// The members every interactable map-object definition starts with.
	inline darray<dstr> interactableMembers()
	{
		return {"name",
		        "imageName",
		        "offset",
		        "baseScale",
		        "imageBaseName",
		        "pose",
		        "expression",
		        "size",
		        "direction",
		        "moveSpeed",
		        "supportedDir8",
		        "offsetZ",
		        "idleAnimationEnabled",
		        "moveAnimationEnabled",
		        "idleFrameAnimationName",
		        "idleParticleAnimationName",
		        "moveFrameAnimationName",
		        "moveParticleAnimationName",
		        "useBorder",
		        "useShadow",
		        "awake",
		        "activationSoundName"};
	}

	inline darray<dstr> operator+(darray<dstr> first, const darray<dstr>& second)
	{
		// The left operand is a copy and stays unchanged. Order and duplicates are kept: {a, b} +
		// {b} gives {a, b, b}.
		first.add(second);
		return first;
	}
} // namespace kelda::test
