/*
 * Builds a particle system from an XML file or stream, holds it to fixed limits, copies it and
 * advances its spaces. Loading walks the nodes and records which affectors and textures are used
 * by name; a last pass turns the names into pointers, so a node may refer to something further
 * down the document. The recorded names and affector properties stay after loading, because the
 * copy constructor rebuilds the affectors from them and resolves the names again against its own
 * objects. The system owns its spaces and affectors, while its textures belong to the shared
 * texture cache.
 */
#include "vessaparticle/System.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "dorvik/Dir.h"
#include "dorvik/Exception.h"
#include "dorvik/Log.h"
#include "dorvikxml/Document.h"
#include "dorvikxml/Node.h"
#include "vessa/vessa.h"
#include "vessaparticle/Affector.h"
#include "vessaparticle/Emitter.h"
#include "vessaparticle/Space.h"
#include "vessaparticle/vessaparticle.h"

namespace vessaparticle
{
	namespace
	{
		// Errors of a system file carry the position of the unit "System".
		[[noreturn]] void throwSystemError(const dstr& text, int line)
		{
			throw dorvik::_Exception(text, "System", line);
		}

		// The fixed steps the pre-simulation of a space runs (whole steps of 0.05 s without a fixed step).
		double preSimulationSteps(const Space* space)
		{
			if (space->fixedTimeStep > 0.0f)
			{
				// Rounded: the float step is rarely exact (600 s in steps of 0.00001 s are 6 * 10^7 steps).
				return (double)std::llround((double)space->preUpdate / (double)space->fixedTimeStep);
			}
			// A part of a step counts as a whole one: 1.02 s is 20.4 steps and gives 21, as the
			// space runs 20 whole steps and one for the remainder.
			return std::ceil((double)space->preUpdate * 20.0);
		}
	} // namespace

	System::System(const dstr& filename, const dstr& name) : ActiveObject(name, "System"), filename(filename) {}

	// Makes new objects instead of sharing those of the other system: affectors come from their
	// factories, spaces and emitters from their copy constructors. Only the texture entries are
	// shared, through loadTexture.
	System::System(const System& other) : ActiveObject(other), AffectorContainer(), filename(other.filename), loaded(other.loaded)
	{
		try
		{
			for (const auto& pair : other.textures)
			{
				this->registerTexture(loadTexture(pair.second->filename, pair.second->cached), pair.first);
			}
			for (Affector* affector : other.affectors)
			{
				auto found = other.affectorProperties.find(affector);
				if (found == other.affectorProperties.end())
				{
					continue; // added by code, not by a file: there is nothing to make it again from
				}
				// A local copy, because "type" is taken out before the rest goes to setProperty.
				// The full map is stored first, so that this system can itself be copied.
				dmap<dstr, dstr> properties = found->second;
				dstr kind = properties.tryGet("type", "");
				AffectorFactory factory = findAffectorFactory(kind);
				if (factory == nullptr)
				{
					throwSystemError("Affector type '" + kind + " does not exist!", __LINE__);
				}
				Affector* copy = factory(properties.tryGet("name", ""));
				if (!this->affectors.has(copy))
				{
					this->affectors.add(copy);
				}
				this->affectorProperties[copy] = properties;
				properties.removeKey("type");
				for (const auto& property : properties)
				{
					copy->setProperty(property.first, property.second);
				}
			}
			for (Space* space : other.spaces)
			{
				Space* copy = new Space(*space);
				this->registerSpace(copy);
				auto references = other.spaceAffectorReferences.find(space);
				if (references != other.spaceAffectorReferences.end())
				{
					// The names are carried over under the new space's pointer. Copying the
					// affector pointers instead would tie the new space to affectors that the
					// other system deletes.
					this->spaceAffectorReferences[copy] = references->second;
				}
				for (Emitter* emitter : space->emitters)
				{
					Emitter* emitterCopy = new Emitter(*emitter);
					copy->registerEmitter(emitterCopy);
					auto texture = other.emitterTextureReferences.find(emitter);
					if (texture != other.emitterTextureReferences.end())
					{
						this->emitterTextureReferences[emitterCopy] = texture->second;
					}
				}
			}
			this->_assignReferences();
		}
		catch (...)
		{
			// The destructor does not run for an object whose constructor throws, so what was
			// built up to here is freed by hand.
			this->_deleteContents();
			throw;
		}
	}

	System::~System()
	{
		this->_deleteContents();
	}

	// Deleting a space also deletes its emitters and particles. The maps keyed by pointer are
	// cleared too, since their keys are gone. Textures are left alone: the cache owns them.
	void System::_deleteContents()
	{
		for (Space* space : this->spaces)
		{
			delete space;
		}
		this->spaces.clear();
		for (Affector* affector : this->affectors)
		{
			delete affector;
		}
		this->affectors.clear();
		this->affectorProperties.clear();
		this->spaceAffectorReferences.clear();
		this->emitterTextureReferences.clear();
	}

	// Decides whether a load may go ahead: not a second time, and not from a file when there is no
	// file name. A stream needs no file name.
	bool System::_startLoading(bool fromFile)
	{
		if ((fromFile && this->filename == "") || this->loaded)
		{
			dlog::write(logTag, "Already loaded: " + this->filename);
			return false;
		}
		dlog::write(logTag, "Loading system: " + this->filename);
		// Set before the document is parsed, so a load that throws still counts as done for this
		// object.
		this->loaded = true;
		return true;
	}

	void System::load()
	{
		if (this->_startLoading(true))
		{
			dorvikxml::Document document(this->filename);
			this->_load(document);
		}
	}

	void System::load(dorvik::StreamBase& stream)
	{
		if (this->_startLoading(false))
		{
			dorvikxml::Document document(stream);
			this->_load(document);
		}
	}

	void System::_load(dorvikxml::Document& document)
	{
		dorvikxml::Node* root = document.root();
		this->_totals = LoadTotals();
		// Drops the name given to the constructor. The file's own name property decides, then the
		// file name up to its first dot, so "fire.xml" gives "fire", and a generated name if the
		// split yields nothing.
		this->name = "";
		for (const auto& pair : root->properties)
		{
			this->setProperty(pair.first, pair.second);
		}
		if (this->name == "")
		{
			darray<dstr> pieces = this->filename.split('.', -1, true);
			this->name = (pieces.size() > 0 ? pieces[0] : vessa::generateName("System"));
		}
		for (dorvikxml::Node* child : root->children)
		{
			if (child->name == "Space")
			{
				this->_loadSpace(child);
			}
			else if (child->name == "Affector")
			{
				this->_loadAffector(child, nullptr);
			}
			else if (child->name == "Texture")
			{
				this->_loadTexture(child, nullptr);
			}
		}
		this->_assignReferences();
	}

	void System::_warnClamped(const dstr& object, const dstr& text)
	{
		dlog::warnf(logTag, "Particle system '%s', %s: %s", (this->filename != "" ? this->filename : this->name).c_str(), object.c_str(),
		            text.c_str());
	}

	// Runs once all properties of the space are set, so their order in the file does not matter.
	// The fixed step is raised first, because the number of pre-simulation steps is computed from
	// it.
	void System::_limitSpace(Space* space)
	{
		const dstr object = "space '" + space->name + "'";
		if (space->fixedTimeStep > 0.0f && space->fixedTimeStep < Space::minFixedTimeStep)
		{
			this->_warnClamped(object, dorvik::format("fixed_time_step %g is below the shortest step of %g s; %g is used",
			                                          (double)space->fixedTimeStep, (double)Space::minFixedTimeStep,
			                                          (double)Space::minFixedTimeStep));
			space->fixedTimeStep = Space::minFixedTimeStep;
		}
		const double steps = preSimulationSteps(space);
		if (steps > (double)Space::maxStepsPerUpdate)
		{
			const float step = space->fixedTimeStep > 0.0f ? space->fixedTimeStep : 0.05f;
			// The longest time that fits the allowed steps. If 1000 steps were allowed, a
			// pre_update of 80 s without a fixed step would need 1600 and be cut to 1000 * 0.05 =
			// 50 s.
			const float longest = (float)Space::maxStepsPerUpdate * step;
			this->_warnClamped(object, dorvik::format("pre_update %g needs %.0f steps, more than the %d of one update; %g is used",
			                                          (double)space->preUpdate, steps, Space::maxStepsPerUpdate, (double)longest));
			space->preUpdate = longest;
		}
	}

	void System::_limitEmitter(Emitter* emitter)
	{
		const dstr object = "emitter '" + emitter->name + "'";
		if (emitter->emissionRate > Emitter::maxEmissionRate)
		{
			this->_warnClamped(object, dorvik::format("emission_rate %g is above %g per second; %g is used", (double)emitter->emissionRate,
			                                          (double)Emitter::maxEmissionRate, (double)Emitter::maxEmissionRate));
			emitter->emissionRate = Emitter::maxEmissionRate;
		}
		// The limits of the emitters loaded before this one come first.
		const int room = (int)std::max<int64_t>(0, (int64_t)maxParticles - this->_totals.limits);
		// The emitters of all spaces draw on one total. If the maximum were 1000 and earlier
		// limits came to 900, a limit of 150 would be cut to 100 and the next emitter would get 0.
		if (emitter->limit > room)
		{
			this->_warnClamped(object, dorvik::format("limit %d would let the system hold more than %d particles; %d is used",
			                                          emitter->limit, maxParticles, room));
			emitter->setProperty("limit", dstr(room));
		}
		// Adds the limit as it stands after the cut, which keeps the total from passing
		// maxParticles through this emitter.
		this->_totals.limits += emitter->limit;
	}

	// Tells whether one more object of a kind may be loaded, given how many are held. The caller's
	// flag makes the warning appear once per kind and load, however many nodes are skipped.
	bool System::_admit(int held, const char* kinds, bool& refused)
	{
		if (held < maxObjectsPerKind)
		{
			return true;
		}
		if (!refused)
		{
			refused = true;
			this->_warnClamped(kinds, dorvik::format("more than %d in one file; the rest are skipped", maxObjectsPerKind));
		}
		return false;
	}

	void System::_loadSpace(dorvikxml::Node* node)
	{
		if (!this->_admit(this->spaces.size(), "spaces", this->_totals.refusedSpaces))
		{
			return;
		}
		Space* space = new Space("");
		// Registered before its properties are read: if a bad value throws, the system already
		// owns the space and frees it. Emitters are handed to their space early for the same
		// reason.
		this->registerSpace(space);
		for (const auto& pair : node->properties)
		{
			space->setProperty(pair.first, pair.second);
		}
		this->_limitSpace(space);
		for (dorvikxml::Node* child : node->children)
		{
			if (child->name == "Emitter")
			{
				this->_loadEmitter(child, space);
			}
			else if (child->name == "Affector")
			{
				this->_loadAffector(child, space);
			}
		}
	}

	void System::_loadEmitter(dorvikxml::Node* node, Space* space)
	{
		// Counted in the load totals rather than per space, so the cap holds for the whole file.
		if (!this->_admit(this->_totals.emitters, "emitters", this->_totals.refusedEmitters))
		{
			return;
		}
		++this->_totals.emitters;
		Emitter* emitter = new Emitter("");
		space->registerEmitter(emitter);
		for (const auto& pair : node->properties)
		{
			emitter->setProperty(pair.first, pair.second);
		}
		this->_limitEmitter(emitter);
		for (dorvikxml::Node* child : node->children)
		{
			if (child->name == "Texture")
			{
				this->_loadTexture(child, emitter);
			}
		}
	}

	// A node with a type creates an affector; one with only a reference names an affector defined
	// elsewhere. Inside a space, either kind also records the name for that space. At the top
	// level the space is null and nothing is recorded.
	void System::_loadAffector(dorvikxml::Node* node, Space* space)
	{
		dstr reference;
		if (node->hasProperty("type"))
		{
			// Leaving here also skips the recording below, so a refused affector does not leave
			// its space with a name that cannot be resolved.
			if (!this->_admit(this->affectors.size(), "affectors", this->_totals.refusedAffectors))
			{
				return;
			}
			dmap<dstr, dstr> properties = node->properties.toMap();
			dstr kind = properties["type"];
			if (node->hasProperty("timings"))
			{
				// Timings select the timed variant: a ColorChanger with timings becomes a
				// ColorChangerTimed. The changed type is stored, so a copy finds the same factory
				// without looking at the timings again.
				kind += "Timed";
				properties["type"] = kind;
			}
			AffectorFactory factory = findAffectorFactory(kind);
			if (factory == nullptr)
			{
				throwSystemError("Affector type '" + kind + " does not exist!", __LINE__);
			}
			Affector* affector = factory(properties.tryGet("name", ""));
			if (!this->affectors.has(affector))
			{
				this->affectors.add(affector);
			}
			// The affector's own name is stored, even if the file gave none. A copy then gets the
			// same name, and the recorded references find it.
			properties["name"] = affector->name;
			this->affectorProperties[affector] = properties;
			properties.removeKey("type");
			for (const auto& pair : properties)
			{
				affector->setProperty(pair.first, pair.second);
			}
			reference = affector->name;
		}
		else if (node->hasProperty("reference"))
		{
			reference = node->getString("reference");
		}
		else
		{
			return;
		}
		if (space != nullptr)
		{
			this->spaceAffectorReferences[space].add(reference);
		}
	}

	void System::_loadTexture(dorvikxml::Node* node, Emitter* emitter)
	{
		dstr textureName;
		if (node->hasProperty("filename"))
		{
			dstr file = node->getString("filename");
			textureName = node->getString("name", file);
			// A relative file is looked up from the folder of the system file, but the texture is
			// registered under its name property or the file as written, not under the joined
			// path.
			dstr path = dorvik::Dir::joinPath(dorvik::Dir::baseDir(this->filename), file, false);
			bool cached = (node->hasProperty("cached") ? node->getString("cached").toBool() : false);
			this->registerTexture(loadTexture(path, cached), textureName);
		}
		else if (node->hasProperty("reference"))
		{
			textureName = node->getString("reference");
		}
		else
		{
			return;
		}
		if (emitter != nullptr)
		{
			this->emitterTextureReferences[emitter] = textureName;
		}
	}

	// Turns the recorded names into pointers. It has to run after all affectors and textures are
	// registered, and throws on a name that matches none. A space that names one affector twice
	// gets it once.
	void System::_assignReferences()
	{
		for (auto& pair : this->spaceAffectorReferences)
		{
			for (const dstr& name : pair.second)
			{
				Affector* affector = this->getAffector(name);
				if (affector == nullptr)
				{
					throwSystemError("Affector reference '" + name + "' does not exist!", __LINE__);
				}
				if (!pair.first->affectors.has(affector))
				{
					pair.first->affectors.add(affector);
				}
			}
		}
		for (auto& pair : this->emitterTextureReferences)
		{
			TextureEntry* entry = this->textures.tryGet(pair.second, nullptr);
			if (entry == nullptr || entry->texture == nullptr)
			{
				throwSystemError("Texture reference '" + pair.second + "' does not exist!", __LINE__);
			}
			pair.first->texture = entry->texture;
		}
	}

	void System::update(float timeDelta)
	{
		if (!this->enabled)
		{
			return;
		}
		for (Space* space : this->spaces)
		{
			// This overload starts a fresh step budget on each call, so a costly space does not
			// use up the steps of the next one.
			space->_advance(timeDelta);
		}
	}

	// Takes ownership of the space and links it back to this system. Refusing a space already in
	// the list keeps it from being deleted twice.
	bool System::registerSpace(Space* space)
	{
		if (this->spaces.has(space))
		{
			return false;
		}
		this->spaces.add(space);
		space->system = this;
		return true;
	}

	bool System::registerTexture(TextureEntry* entry, const dstr& name)
	{
		// A texture the render system could not create has no entry: its name stays unregistered
		// and a reference to it fails when references are resolved.
		if (entry == nullptr)
		{
			return false;
		}
		dstr key = (name != "" ? name : vessa::generateName(this->name + "_Texture"));
		if (this->textures.hasKey(key))
		{
			return false;
		}
		// An entry is held under one name at most, and the first registration wins. Two nodes with
		// the same file and no name share a key: the second call returns false, yet its reference
		// still resolves.
		for (const auto& pair : this->textures)
		{
			if (pair.second == entry)
			{
				return false;
			}
		}
		this->textures[key] = entry;
		return true;
	}

	Space* System::getSpace(const dstr& name) const
	{
		for (Space* space : this->spaces)
		{
			if (space->name == name)
			{
				return space;
			}
		}
		return nullptr;
	}

	// With equal names the first match wins, in the order of the spaces and then of their
	// emitters.
	Emitter* System::getEmitter(const dstr& name) const
	{
		for (Emitter* emitter : this->getEmitters())
		{
			if (emitter->name == name)
			{
				return emitter;
			}
		}
		return nullptr;
	}

	// Builds a new list on each call; the emitters in it still belong to their spaces.
	darray<Emitter*> System::getEmitters() const
	{
		darray<Emitter*> result;
		for (Space* space : this->spaces)
		{
			for (Emitter* emitter : space->emitters)
			{
				result.add(emitter);
			}
		}
		return result;
	}
} // namespace vessaparticle
