#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "DatasetXml.h"
#include "FolderListings.h"
#include "dorvik/Dir.h"
#include "dorvik/FileBase.h"
#include "dorvik/Log.h"
#include "dorvikxml/Node.h"
#include "vessa/Image.h"
#include "vessa/RenderSystem.h"
#include "vessa/vessa.h"
#include "vessaui/CompositeImage.h"
#include "vessaui/Dataset.h"
#include "vessaui/Image.h"
#include "vessaui/Texture.h"
#include "vessaui/TileImage.h"
#include "vessaui/vessaui.h"

// The dataset file's textures and their images, composite images and texture groups.
namespace vessaui
{
	namespace
	{
		using detail::isGeometryName;
		using detail::readVector;

		// A legacy tile's own attributes.
		bool isTileName(std::string_view key)
		{
			return (key == "tile" || key == "tile_w" || key == "tile_h");
		}

		// The folder of a dataset file is the same for every texture in it: its answer is kept for the next
		// question on this thread.
		bool isNormalFolder(const dstr& folder)
		{
			struct Kept
			{
				std::string folder;
				bool normal = false;
				bool valid = false;
			};
			thread_local Kept kept;
			if (!kept.valid || static_cast<const std::string&>(folder) != kept.folder)
			{
				kept.normal = dorvik::Dir::_isNormal(folder);
				kept.folder = folder;
				kept.valid = true;
			}
			return kept.normal;
		}

		// The localized folder beside a file; the path made for one file is kept for the next of the same folder on
		// this thread.
		const dstr& localizedFolder(const dstr& filename, const dstr& localization)
		{
			thread_local bool kept = false;
			thread_local std::string lastHead;
			thread_local std::string lastLocalization;
			thread_local dstr lastFolder;
			const size_t slash = filename.rfind('/');
			const std::string_view tail = (slash != std::string::npos ? std::string_view(filename).substr(slash + 1) : std::string_view());
			// Only a plain name after the last slash leaves the folder to the text before it.
			const bool plain = (tail != "" && tail != "." && tail != "..");
			const std::string_view head = std::string_view(filename).substr(0, slash);
			if (!plain || !kept || head != lastHead || localization != lastLocalization)
			{
				lastFolder = dorvik::Dir::normalize(dorvik::Dir::joinPath(dorvik::Dir::baseDir(filename), localization));
				lastHead = head;
				lastLocalization = localization;
				kept = plain;
			}
			return lastFolder;
		}

		// As Dir::normalize gives it, without a copy of a path that is normal already.
		void normalizeInPlace(dstr& path)
		{
			if (!dorvik::Dir::_isNormal(path))
			{
				path = dorvik::Dir::normalize(path);
			}
		}
	} // namespace

	dstr Dataset::_makeLocalizedTextureFilename(const dstr& filename) const
	{
		dstr localized;
		return this->_localizedTextureFilename(filename, localized);
	}

	const dstr& Dataset::_localizedTextureFilename(const dstr& filename, dstr& localized) const
	{
		dstr localization = getLocalization();
		if (localization == "" || vessa::renderSystem == nullptr)
		{
			return filename;
		}
		// Most pictures have no localized copy: a folder that is not there holds none. The pictures of a dataset
		// share a few folders, so the localized folder's path is made once per folder in a row.
		const dstr& folder = localizedFolder(filename, localization);
		if (!detail::folderExists(folder))
		{
			return filename;
		}
		dstr candidate = dorvik::Dir::normalize(dorvik::Dir::joinPath(folder, dorvik::Dir::baseName(filename)));
		localized = detail::findTextureFile(candidate);
		return (localized != "" ? localized : filename);
	}

	void Dataset::_parseTexture(dorvikxml::Node* node)
	{
		static const dstr keyFilename("filename");
		// The attributes in one pass: a picture table has hundreds of textures, and a name is there once at most.
		const dstr* filenameValue = nullptr;
		const dstr* prefixImagesValue = nullptr;
		const dstr* managedValue = nullptr;
		const dstr* dynamicLoadValue = nullptr;
		const dstr* loadModeValue = nullptr;
		const dstr* filterValue = nullptr;
		const dstr* wrapValue = nullptr;
		for (const auto& entry : node->properties)
		{
			const std::string_view key(entry.first);
			const dstr** slot = (key == "filename"        ? &filenameValue
			                     : key == "prefix_images" ? &prefixImagesValue
			                     : key == "managed"       ? &managedValue
			                     : key == "dynamic_load"  ? &dynamicLoadValue
			                     : key == "load_mode"     ? &loadModeValue
			                     : key == "filter"        ? &filterValue
			                     : key == "wrap"          ? &wrapValue
			                                              : nullptr);
			if (slot != nullptr)
			{
				*slot = &entry.second;
			}
		}
		// Without a file name the node's own error is raised.
		dstr filename = (filenameValue != nullptr ? *filenameValue : node->getString(keyFilename));
		// A normal path is told once: its name is what follows the last slash.
		bool normal = dorvik::Dir::_isNormal(filename);
		if (!normal)
		{
			filename = dorvik::Dir::normalize(filename);
		}
		const size_t slash = (normal ? filename.rfind('/') : std::string::npos);
		dstr ownName = (!normal                      ? dorvik::Dir::baseName(filename)
		                : slash == std::string::npos ? filename
		                                             : dstr(std::string_view(filename).substr(slash + 1)));
		// The place found here is where the texture goes once made: nothing adds textures meanwhile.
		auto textureSlot = this->textures.lower_bound(ownName);
		if (textureSlot != this->textures.end() && !this->textures.key_comp()(ownName, textureSlot->first))
		{
			VESSAUI_RAISE(getDebugExceptions().nameExistence, _ObjectExistsException("Texture", ownName, this->name, __FILE__, __LINE__));
			return;
		}
		bool prefixImages = (prefixImagesValue != nullptr ? (bool)*prefixImagesValue : true);
		bool managed = (managedValue != nullptr && (bool)*managedValue);
		vessa::Texture::LoadMode loadMode = getDefaultTextureLoadMode();
		if (dynamicLoadValue != nullptr)
		{
			dlog::warn(logTag, "'dynamic_load' is deprecated. Use 'managed' and 'load_mode' instead.");
			bool dynamicLoad = (bool)*dynamicLoadValue;
			loadMode = (dynamicLoad ? vessa::Texture::LoadMode::OnDemand : vessa::Texture::LoadMode::Async);
			managed = dynamicLoad;
		}
		if (loadModeValue != nullptr)
		{
			const dstr& value = *loadModeValue;
			if (value == "immediate")
			{
				dlog::warn(logTag, "'load_mode=\"immediate\"' is deprecated. Defaulting to 'load_mode=\"async\"'.");
				loadMode = vessa::Texture::LoadMode::Async;
			}
			else if (value == "on_demand")
			{
				loadMode = vessa::Texture::LoadMode::OnDemand;
			}
			else if (value == "async")
			{
				loadMode = vessa::Texture::LoadMode::Async;
			}
			else if (value == "async_deferred_upload")
			{
				loadMode = vessa::Texture::LoadMode::AsyncDeferredUpload;
			}
			else if (value == "async_on_demand")
			{
				dlog::warn(logTag, "'load_mode=\"async_on_demand\"' is deprecated. Use 'load_mode=\"async_deferred_upload\"' instead.");
				loadMode = vessa::Texture::LoadMode::AsyncDeferredUpload;
			}
			else
			{
				VESSAUI_RAISE(getDebugExceptions().xmlContent,
				              dorvik::_Exception("Load Mode '" + value + "' is not supported!", __FILE__, __LINE__));
				return;
			}
		}
		dstr fullFilename = dorvik::Dir::joinPath(this->filepath, filename);
		// Two normal paths join into a normal one, unless a zero byte cuts the name short in the joining.
		if (!normal || filename.find('\0') != std::string::npos || !isNormalFolder(this->filepath))
		{
			normalizeInPlace(fullFilename);
		}
		// The file is found once per load of the game: a file asked before has its localized copy and picture kept
		// with the folder listings. The render system is given the picture as found.
		detail::TexturePlace place;
		if (vessa::renderSystem == nullptr)
		{
			place.found = detail::findTextureFile(this->_localizedTextureFilename(fullFilename, place.localized));
		}
		else
		{
			const dstr localization = getLocalization();
			uint64_t generation = 0;
			if (!detail::findTexturePlace(fullFilename, localization, place, generation))
			{
				place.found = detail::findTextureFile(this->_localizedTextureFilename(fullFilename, place.localized));
				detail::keepTexturePlace(fullFilename, localization, place, generation);
			}
		}
		// A localized copy is loaded exactly when one was found.
		const dstr& fileToLoad = (place.localized != "" ? place.localized : fullFilename);
		vessa::Texture* renderTexture =
		    (place.found == "" ? nullptr
		                       : vessa::renderSystem->_createTextureFromFound(place.found, vessa::Texture::Type::Immutable, loadMode));
		if (renderTexture == nullptr)
		{
			VESSAUI_RAISE(getDebugExceptions().textureFiles, dorvik::_FileCouldNotOpenException(fileToLoad, true, __FILE__, __LINE__));
			return;
		}
		// Owned here until registered: a refused filter drops it with its render texture.
		// The strings are handed over: the render texture holds its file as found.
		std::unique_ptr<Texture> texture(
		    new Texture(std::move(filename), std::move(fullFilename), std::move(place.found), renderTexture, managed));
		if (filterValue != nullptr)
		{
			const dstr& value = *filterValue;
			if (value == "linear")
			{
				texture->setFilter(vessa::Texture::Filter::Linear);
			}
			else if (value == "nearest")
			{
				texture->setFilter(vessa::Texture::Filter::Nearest);
			}
			else
			{
				VESSAUI_RAISE(getDebugExceptions().xmlContent,
				              dorvik::_Exception("Texture Filter '" + value + "' is not supported!", __FILE__, __LINE__));
				return;
			}
		}
		texture->setAddressMode((wrapValue != nullptr && (bool)*wrapValue) ? vessa::Texture::AddressMode::Wrap
		                                                                   : vessa::Texture::AddressMode::Clamp);
		Texture* registered = texture.release();
		// The name is kept by the map; what follows reads it there.
		const dstr& textureName = this->textures.emplace_hint(textureSlot, std::move(ownName), registered)->first;
		registered->dataset = this;
		if (node->children.size() > 0)
		{
			for (dorvikxml::Node* child : node->children)
			{
				this->_parseTextureImage(child, registered, textureName, prefixImages);
			}
			return;
		}
		// The place found here is where the image goes once made.
		auto imageSlot = this->images.lower_bound(textureName);
		if (imageSlot != this->images.end() && !this->images.key_comp()(textureName, imageSlot->first))
		{
			VESSAUI_RAISE(getDebugExceptions().nameExistence, _ObjectExistsException("Image", textureName, this->name, __FILE__, __LINE__));
			return;
		}
		// The header is enough for the size: the pixels load when the image is first drawn.
		mrect source;
		// Queued counts as loaded in any way: one question, one lock.
		if (renderTexture->isLoadedAny())
		{
			// The loader thread writes the render texture's size while it decodes: the header is read
			// apart, so that nothing here writes the same fields at the same time.
			std::unique_ptr<vessa::Image> header(vessa::Image::readMetaDataFromResource(renderTexture->getFilename()));
			if (header != nullptr)
			{
				source.w = (float)(int)((float)header->width * registered->getScale().x);
				source.h = (float)(int)((float)header->height * registered->getScale().y);
			}
		}
		else
		{
			registered->loadMetaData();
			source.w = (float)registered->getWidth();
			source.h = (float)registered->getHeight();
		}
		Image* image = new Image(registered, registered->name, source);
		this->images.emplace_hint(imageSlot, textureName, image);
		image->dataset = this;
	}

	void Dataset::_parseTextureImage(dorvikxml::Node* node, Texture* texture, const dstr& textureName, bool prefixImages)
	{
		// The name, any tile attribute and whether anything else is given, in one pass: a picture table has
		// hundreds of images, and most give only their name and rectangle.
		const dstr* nameValue = nullptr;
		bool tileGiven = false;
		bool othersGiven = false;
		for (const auto& entry : node->properties)
		{
			const std::string_view key(entry.first);
			if (key == "name")
			{
				nameValue = &entry.second;
			}
			else if (isTileName(key))
			{
				tileGiven = true;
			}
			else if (!isGeometryName(key))
			{
				othersGiven = true;
			}
		}
		bool legacyTile = (tileGiven && node->name == "Image");
		if (legacyTile)
		{
			dlog::error(logTag, "Using 'tile', 'tile_w' and 'tile_h' in an 'Image' is deprecated. Use 'TileImage' instead. THIS FEATURE "
			                    "WILL BE REMOVED SOON!");
		}
		// The name is made in one piece: a picture table has hundreds.
		const std::string_view ownName = (nameValue != nullptr ? std::string_view(*nameValue) : std::string_view());
		dstr imageName;
		if (prefixImages)
		{
			imageName.reserve(textureName.size() + 1 + ownName.size());
			imageName.append(textureName).append(1, '/');
		}
		imageName.append(ownName);
		// The place found here is where the image goes once made: nothing adds images meanwhile.
		auto imageSlot = this->images.lower_bound(imageName);
		if (imageSlot != this->images.end() && !this->images.key_comp()(imageName, imageSlot->first))
		{
			VESSAUI_RAISE(getDebugExceptions().nameExistence, _ObjectExistsException("Image", imageName, this->name, __FILE__, __LINE__));
			return;
		}
		mrect source = this->_readRect(node);
		BaseImage* image = nullptr;
		if (!legacyTile)
		{
			image = createImage(node->name, texture, imageName, source);
			if (image == nullptr)
			{
				VESSAUI_RAISE(getDebugExceptions().xmlContent,
				              dorvikxml::_XMLException("Unknown class detected in XML file: " + node->name, node, __FILE__, __LINE__));
				return;
			}
		}
		else
		{
			mvec2 tile;
			if (node->hasProperty("tile"))
			{
				tile = readVector(node->getString("tile"));
			}
			else
			{
				tile.x = node->getFloat("tile_w", 0.0f);
				tile.y = node->getFloat("tile_h", 0.0f);
			}
			TileImage* tileImage = new TileImage(texture, imageName, source);
			mvec2 stored = tileImage->getTile();
			bool useTileCount = false;
			stored.x = (tile.x < 0.0f ? -tile.x : (tile.x > 0.0f ? tile.x : stored.x));
			stored.y = (tile.y < 0.0f ? -tile.y : (tile.y > 0.0f ? tile.y : stored.y));
			useTileCount = (tile.x > 0.0f || tile.y > 0.0f);
			tileImage->setTile(stored);
			if (useTileCount)
			{
				tileImage->setUseTileCount(true);
			}
			if (_sgn(tile.x) != _sgn(tile.y))
			{
				dlog::warn(logTag, "'tile_w' and 'tile_h' have to be either both positive or negative!");
			}
			image = tileImage;
		}
		// The image holds its own copy of the name.
		this->images.emplace_hint(imageSlot, std::move(imageName), image);
		image->dataset = this;
		// The rest of the attributes, in the node's order; a legacy tile's own were read above.
		if (!othersGiven && (!tileGiven || legacyTile))
		{
			return;
		}
		for (const auto& pair : node->properties)
		{
			const std::string_view key(pair.first);
			if (!isGeometryName(key) && !(legacyTile && isTileName(key)))
			{
				image->setProperty(pair.first, pair.second);
			}
		}
	}

	void Dataset::_parseCompositeImage(dorvikxml::Node* node)
	{
		dstr name = node->getString("name");
		if (this->images.contains(name))
		{
			VESSAUI_RAISE(getDebugExceptions().nameExistence,
			              _ObjectExistsException("CompositeImage", name, this->name, __FILE__, __LINE__));
			return;
		}
		mvec2 size;
		if (node->hasProperty("size"))
		{
			size = readVector(node->getString("size"));
		}
		else
		{
			size.x = node->getFloat("w");
			size.y = node->getFloat("h");
		}
		// Owned here until registered: a missing attribute of a reference must not leak it.
		std::unique_ptr<CompositeImage> image = std::make_unique<CompositeImage>(name, size);
		for (dorvikxml::Node* child : node->children)
		{
			if (child->name != "ImageRef")
			{
				dlog::warnf(logTag, "Unknown node name '%s' in CompositeImage '%s'.", child->name.c_str(), name.c_str());
				continue;
			}
			mrect rect = this->_readRect(child);
			BaseImage* part = this->getImage(child->getString("name"));
			// A missing part (its lookup reported under `nameExistence`) would be an entry that cannot be drawn.
			if (part != nullptr)
			{
				image->addImageRef(part, rect);
			}
		}
		CompositeImage* registered = image.release();
		this->images[name] = registered;
		registered->dataset = this;
	}

	void Dataset::_parseTextureGroup(dorvikxml::Node* node)
	{
		darray<dstr> names = node->getString("names").split(',', -1, true);
		for (const dstr& first : names)
		{
			for (const dstr& second : names)
			{
				if (first == second)
				{
					continue;
				}
				Texture* a = this->getTexture(first);
				Texture* b = this->getTexture(second);
				// With `nameExistence` off a missing texture is null: nothing to link.
				if (a != nullptr && b != nullptr)
				{
					a->addLink(b);
				}
			}
		}
	}
} // namespace vessaui
