/*
 * Evaluates each gradient vertex through the solvers into a float record, then puts the records in
 * the order the topology calls for. Solving runs entry by entry in list order, so the sort only
 * moves finished records. Cellular returns before the sort, and Angular goes on after it to pad
 * the ends, so that a lookup near 0 or 1 can find neighbours on both sides.
 */
#include "TarvoCore/graphics/renderer/GradientVertices.hpp"

#include <algorithm>

namespace TarvoCore::Graphics::Renderer::Detail
{
    std::vector<Shader::GradientVertex> makeGradientVertices(Solver::SolverController& solvers,
                                                             const GeometryVertexList& vertices,
                                                             const Enum::GeometryTopology topology)
    {
        const bool cellular = topology == Enum::GeometryTopology::Cellular;
        // The limit counts list entries, not records: with 300 entries and 10 nulls among the
        // first 256, Cellular yields 246 records.
        const std::size_t n = cellular ? std::min(vertices.size(), cellularVertexLimit) : vertices.size();
        std::vector<Shader::GradientVertex> records;
        // The four extra places are for the wrapped copies, two at each end, so no insertion has
        // to reallocate.
        records.reserve(n + 4);
        for (std::size_t i = 0; i < n; ++i)
        {
            if (!vertices[i])
                continue;
            const Data::GeometryVertex& vertex = *vertices[i];
            Shader::GradientVertex record;
            const auto position = solvers.expressionSolver(vertex.position);
            record.position = {static_cast<float>(position[0]), static_cast<float>(position[1])};
            const Data::Color color = solvers.colorSolver(vertex.color);
            for (std::size_t c = 0; c < 4; ++c)
                record.color[c] = static_cast<float>(color.components[c]);
            record.radius = static_cast<float>(solvers.expressionSolver(vertex.radius));
            record.exponent = static_cast<float>(solvers.expressionSolver(vertex.exponent));
            record.blobbiness = static_cast<float>(solvers.expressionSolver(vertex.blobbiness));
            records.push_back(record);
        }
        if (cellular)
            return records;
        // NaN positions sort last, so the order stays strict.
        std::stable_sort(records.begin(), records.end(),
                         [](const Shader::GradientVertex& a, const Shader::GradientVertex& b)
                         {
                             const bool aNumber = !std::isnan(a.position.x);
                             const bool bNumber = !std::isnan(b.position.x);
                             if (aNumber != bNumber)
                                 return aNumber;
                             return aNumber && a.position.x < b.position.x;
                         });
        if (topology != Enum::GeometryTopology::Angular || records.size() < 2)
            return records;
        const auto shifted = [](Shader::GradientVertex record, float by)
        {
            record.position.x += by;
            return record;
        };
        // All four copies are taken before any insertion, because an append changes which records
        // are last. Positions 0.2, 0.5, 0.9 become -0.5, -0.1, 0.2, 0.5, 0.9, 1.2, 1.5.
        const Shader::GradientVertex firstPlus = shifted(records[0], 1.0f);
        const Shader::GradientVertex secondPlus = shifted(records[1], 1.0f);
        const Shader::GradientVertex lastMinus = shifted(records[records.size() - 1], -1.0f);
        const Shader::GradientVertex secondLastMinus = shifted(records[records.size() - 2], -1.0f);
        // A last vertex at 1 or beyond already closes that side and gets no copies after it.
        if (records.back().position.x < 1.0f)
        {
            records.push_back(firstPlus);
            records.push_back(secondPlus);
        }
        if (records.front().position.x > 0.0f)
        {
            // The last copy goes in first and the second-last in front of it, which keeps x
            // ascending.
            records.insert(records.begin(), lastMinus);
            records.insert(records.begin(), secondLastMinus);
        }
        return records;
    }
} // namespace TarvoCore::Graphics::Renderer::Detail
