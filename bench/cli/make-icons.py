#!/usr/bin/env python3
"""Writes the build benchmark's inputs into a folder: icons.tarvo, a document
of 1,000 icons (48 x 48 rounded rectangles and five-pointed stars, each a
layer with its own PNG export), the 1,000 equivalent SVG files under svg/,
and page.tarvo / page.svg, one 2048 x 2048 page of 400 rounded rectangles
and 200 stroked circles exported as one PNG; page-speed.tarvo is the same
page exported with the fastest PNG compression.

    python3 make-icons.py <folder>
"""
import math
import os
import random
import sys

HEAD = ('<?xml version="1.0" encoding="utf-8"?>\n'
        '<tarvo xmlns="https://dravik.com/tarvo" '
        'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">\n<document>\n'
        '<version>1.0.0</version>\n')


def colour_material(key, name, rgba):
    return (f'<material id="{key}"><name>{name}</name><layerList><layer>'
            f'<content xsi:type="Data.MaterialColorGenerator"><color xsi:type="Data.Color">'
            f'<components>{rgba}</components></color><noiseType>Uniform</noiseType>'
            f'</content></layer></layerList></material>\n')


def png_task(name, path, compression='Default'):
    return (f'<task><name>{name}</name><path>{path}</path>'
            '<exportOptions xsi:type="Data.BuildExportImage"><outputList><output><scale>1</scale>'
            '</output></outputList></exportOptions><formatOptions xsi:type="Data.BuildFormatPNG">'
            '<colorType>UInt8</colorType><colorFormat>RGBA</colorFormat>'
            f'<ditherFilter>Unspecified</ditherFilter><compression>{compression}</compression>'
            '</formatOptions></task>')


def transform(x, y, w, h):
    return (f'<transform><scale><x>{w}</x><y>{h}</y><z>1</z></scale>'
            f'<translate><x>{x}</x><y>{y}</y></translate></transform>')


def rounded(radius):
    return ('<content xsi:type="Data.PageRectangleShape">'
            + ''.join(f'<{c}Radius>{radius}</{c}Radius>'
                      for c in ('topLeft', 'topRight', 'bottomLeft', 'bottomRight'))
            + '</content>')


STAR = ('<content xsi:type="Data.PageStarShape"><points>5</points>'
        '<incircleRadius>0.5</incircleRadius></content>')


def star_points(cx, cy, r, inner):
    points = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * inner
        points.append(f'{cx + rr * math.cos(a):.3f},{cy + rr * math.sin(a):.3f}')
    return ' '.join(points)


def icons(folder):
    os.makedirs(os.path.join(folder, 'svg'), exist_ok=True)
    layers = []
    columns = 40
    for i in range(1000):
        x, y = (i % columns) * 56 + 4, (i // columns) * 56 + 4
        star = i % 2 == 1
        material = 'A2' if star else 'A1'
        shape = STAR if star else rounded(8)
        layers.append(f'<layer><name>icon{i:04d}</name><building><buildGroupKey>B1</buildGroupKey>'
                      f'</building><content xsi:type="Data.PageVectorGroup"><materialKey>{material}'
                      f'</materialKey></content><layerList><layer>{transform(x, y, 48, 48)}{shape}'
                      '</layer></layerList></layer>\n')
        if star:
            body = f'<polygon fill="#0000ff" points="{star_points(24, 24, 24, 0.5)}"/>'
        else:
            body = '<rect width="48" height="48" rx="8" fill="#ff0000"/>'
        with open(os.path.join(folder, 'svg', f'icon{i:04d}.svg'), 'w') as f:
            f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48">{body}</svg>\n')
    with open(os.path.join(folder, 'icons.tarvo'), 'w') as f:
        f.write(HEAD + f'<size>{columns * 56} {25 * 56}</size>\n<materialList>\n'
                + colour_material('A1', 'Red', '1 0 0 1') + colour_material('A2', 'Blue', '0 0 1 1')
                + '</materialList>\n<buildGroupList><group id="B1"><name>Icons</name><taskList>'
                + png_task('png', 'icons/') + '</taskList></group></buildGroupList>\n'
                + '<pageList><page><name>Icons</name><layerList>\n' + ''.join(layers)
                + '</layerList></page></pageList>\n</document>\n</tarvo>\n')


def page(folder):
    rng = random.Random(7)
    layers, svg = [], []
    for i in range(400):
        w, h = rng.uniform(40, 200), rng.uniform(40, 200)
        x, y = rng.uniform(0, 2048 - w), rng.uniform(0, 2048 - h)
        layers.append(f'<layer>{transform(f"{x:.2f}", f"{y:.2f}", f"{w:.2f}", f"{h:.2f}")}{rounded(12)}</layer>')
        svg.append(f'<rect x="{x:.2f}" y="{y:.2f}" width="{w:.2f}" height="{h:.2f}" rx="12" fill="#e04020"/>')
    circles = []
    for i in range(200):
        r = rng.uniform(20, 90)
        x, y = rng.uniform(r, 2048 - r), rng.uniform(r, 2048 - r)
        circles.append(f'<layer>{transform(f"{x - r:.2f}", f"{y - r:.2f}", f"{2 * r:.2f}", f"{2 * r:.2f}")}'
                       '<content xsi:type="Data.PageSuperellipseShape"/></layer>')
        svg.append(f'<circle cx="{x:.2f}" cy="{y:.2f}" r="{r:.2f}" fill="none" stroke="#2040e0" stroke-width="4"/>')
    stroke = ('<material id="A2"><name>Stroke</name><layerList><layer>'
              '<masking><type>Stroke</type><thickness>4</thickness></masking>'
              '<content xsi:type="Data.MaterialColorGenerator"><color xsi:type="Data.Color">'
              '<components>0.125 0.25 0.875 1</components></color><noiseType>Uniform</noiseType>'
              '</content></layer></layerList></material>\n')
    for name, compression in (('page.tarvo', 'Default'), ('page-speed.tarvo', 'Speed')):
        with open(os.path.join(folder, name), 'w') as f:
            f.write(HEAD + '<size>2048 2048</size>\n<materialList>\n'
                    + colour_material('A1', 'Fill', '0.875 0.25 0.125 1') + stroke + '</materialList>\n'
                    + '<buildGroupList><group id="B1"><name>Page</name><taskList>' + png_task('page', 'page/', compression)
                    + '</taskList></group></buildGroupList>\n<pageList><page><name>Page</name>'
                    + '<building><buildGroupKey>B1</buildGroupKey></building><layerList>\n'
                    + '<layer><name>Boxes</name><content xsi:type="Data.PageVectorGroup"><materialKey>A1'
                    + '</materialKey></content><layerList>' + ''.join(layers) + '</layerList></layer>\n'
                    + '<layer><name>Rings</name><content xsi:type="Data.PageVectorGroup"><materialKey>A2'
                    + '</materialKey></content><layerList>' + ''.join(circles) + '</layerList></layer>\n'
                    + '</layerList></page></pageList>\n</document>\n</tarvo>\n')
    with open(os.path.join(folder, 'page.svg'), 'w') as f:
        f.write('<svg xmlns="http://www.w3.org/2000/svg" width="2048" height="2048">\n'
                + '\n'.join(svg) + '\n</svg>\n')


if __name__ == '__main__':
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    icons(out)
    page(out)
